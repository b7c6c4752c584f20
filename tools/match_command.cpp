// `subsetpick-cli match`: the matching routine from a shell.
//
// Amounts, the target and the tolerance are read as exact decimals: the
// number of decimals is the largest any of them has (at most 4), every value
// is scaled to whole units of that size, and nothing passes through binary
// floating point, so 0.1 + 0.2 is exactly 0.3 here.
#include "match_command.h"

#include "amount_reader.h"
#include "subsetpick/match.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The end of kUsage promises these exit statuses, so a value changed here must be changed there
// too.
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 1;
constexpr int kExitSearch = 3;
// kUsage and the refusal in parseDecimal repeat this limit as a literal 4 and have to move with
// it. A higher limit also lowers the largest amount that fits, since scaled multiplies by ten for
// each decimal; at 4 decimals an int64_t reaches about 922 trillion.
constexpr int kMostDecimals = 4;

// The ranges are enforced by the parseCount calls and the defaults come from
// subsetpick_match_defaults, so a change in either place needs the same change in this text.
const char kUsage[] =
    "usage: subsetpick-cli match --target T [options] [--] AMOUNT...\n"
    "       subsetpick-cli match --target T [options] < FILE\n"
    "\n"
    "Counts every combination of the amounts whose total is exactly T and\n"
    "lists the first ones: fewer amounts first, then the combination with the\n"
    "smaller positions (1 = first amount given; compared position by position,\n"
    "from the smallest).  When none is exact, lists the totals closest below T\n"
    "instead, one combination each.  Any number of amounts (up to 10000);\n"
    "negative amounts are credit notes.\n"
    "\n"
    "options:\n"
    "  -t, --target T      the payment to match (required)\n"
    "  --limit K           most combinations listed (default 10, at most 10000)\n"
    "  --min-items A       fewest amounts in a combination (default 1)\n"
    "  --max-items B       most amounts in a combination (default: no bound)\n"
    "  --tolerance X       also count and list totals within X of T, apart\n"
    "  --memory-mib M      ceiling on working memory (default 256)\n"
    "  --time-limit-ms S   give up after S milliseconds (default: no limit)\n"
    "  --json              print the result as JSON\n"
    "  -h, --help          show this help\n"
    "  --                  everything after it is an amount\n"
    "\n"
    "Numbers are plain decimals: an optional minus sign, digits, and at most\n"
    "4 decimals after a point (1234.56, -80, 0.0125).  No exponents, no\n"
    "thousands separators.  Without amounts on the command line they are\n"
    "read from standard input: one or more a line, separated by blanks or\n"
    "semicolons; '#' starts a comment.  Exit status: 0 on success, 2 for bad\n"
    "input, 3 when the search hit a limit, 1 if the output could not be\n"
    "written.\n";

// Carries a refusal from any depth of parsing to the one handler in runMatchCommand. That handler
// puts the command name in front and "(see --help)" behind, so a message is a fragment without a
// full stop.
struct UsageError {
    std::string message;
};
[[noreturn]] void refuse(const std::string &message) { throw UsageError{message}; }

// A decimal as written: sign, digits without the point, decimals.
struct Decimal {
    // Kept so that a value found too large in the later scaling step can still be quoted as typed.
    std::string text;
    bool negative = false;
    // Whole and fractional digits run together, with decimals telling where the point was: -12.50
    // gives negative, "1250" and 2.
    std::string digits;
    int decimals = 0;
};

Decimal parseDecimal(const std::string &text, const std::string &what)
{
    Decimal d;
    d.text = text;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t whole_start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.digits += text[i++];
    const bool has_whole = i > whole_start;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t frac_start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.digits += text[i++];
        d.decimals = static_cast<int>(i - frac_start);
        // npos cannot equal text.size(), so this setting makes the next test refuse the text.
        if (d.decimals == 0) i = std::string::npos;  // "5." is not plain
    }
    if (!has_whole || i != text.size())
        refuse(what + " " + amount_reader::quoted(text) + " is not a plain decimal (such as 1234.56 or -80)");
    // Counts the decimals as written, so 1.00000 is refused as well. Refusing instead of rounding
    // keeps each accepted value exact.
    if (d.decimals > kMostDecimals)
        refuse(what + " " + amount_reader::quoted(text) + " has " + std::to_string(d.decimals) + " decimals; at most 4 are read");
    return d;
}

// The value in units of 10^-decimals; false if it does not fit 64 bits.
bool scaled(const Decimal &d, int decimals, int64_t *value)
{
    // `decimals` must not be below d.decimals, which parseArguments ensures by taking the largest
    // of all. With 12.5 at two decimals, "125" is read as 125 and one further factor of ten gives
    // 1250.
    int64_t v = 0;
    // v holds the magnitude and is never negative, so negating it at the end cannot overflow; it
    // also means that -2^63 counts as too large. On overflow *value stays unwritten and must not
    // be read.
    for (char c : d.digits)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c - '0', &v)) return false;
    for (int k = d.decimals; k < decimals; ++k)
        if (__builtin_mul_overflow(v, 10, &v)) return false;
    *value = d.negative ? -v : v;
    return true;
}

std::string formatUnits(int64_t v, int decimals)
{
    const bool negative = v < 0;
    std::string digits = std::to_string(v);
    // The sign is cut from the text instead of negating v, because the lowest int64_t has no
    // positive counterpart.
    if (negative) digits.erase(0, 1);
    if (decimals > 0) {
        // Pads until one digit stands before the point: 5 at two decimals becomes "005" and then
        // "0.05". The JSON output relies on this, as a JSON number cannot begin with a point.
        if (digits.size() <= static_cast<size_t>(decimals))
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    }
    return (negative ? "-" : "") + digits;
}

int32_t parseCount(const std::string &text, const std::string &option, int32_t low, int32_t high)
{
    // At most nine digits keep the value below 10^9, so stol cannot overflow and the cast to
    // int32_t loses nothing. A sign or a blank fails the digit test.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        refuse(option + " needs a whole number, not " + amount_reader::quoted(text));
    const long v = std::stol(text);
    if (v < low || v > high)
        refuse(option + " " + text + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    return static_cast<int32_t>(v);
}

// Filled in two stages: the texts become Decimals first, and the scaled values follow once the
// common number of decimals is known. units[i] is amounts[i] scaled, in the order given, and the
// printed rows look their amounts up there.
struct Request {
    bool json = false;
    bool has_target = false;
    Decimal target, tolerance;
    bool has_tolerance = false;
    std::vector<Decimal> amounts;
    // Its tolerance is in the same scaled units as target_units, and its memory_limit is in bytes.
    SubsetpickMatchOptions options{};
    int decimals = 0;
    std::vector<int64_t> units;
    int64_t target_units = 0;
};

// False for --help.
bool parseArguments(int argc, char **argv, Request *req)
{
    // Defaults go in first, so an option overwrites just its own field and a repeated option
    // replaces the earlier value.
    subsetpick_match_defaults(&req->options);
    bool only_amounts = false;
    std::vector<std::string> amount_texts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A dash and a digit mean a negative amount, so -80 works without "--". An option's value
        // does not reach this test, because i is stepped past it below; that is how "--target -80"
        // sets the target.
        if (only_amounts || (arg.size() > 1 && arg[0] == '-' && (arg[1] >= '0' && arg[1] <= '9'))) {
            amount_texts.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_amounts = true;
            continue;
        }
        // Leaves at once, so neither a missing --target nor anything further right is complained
        // about. A bad option further left has already been refused.
        if (arg == "-h" || arg == "--help") return false;
        if (arg == "--json") {
            req->json = true;
            continue;
        }
        std::string value;
        const size_t eq = arg.find('=');
        std::string name = arg;
        // Only long options take the "--limit=5" form. The value after '=' may be empty, which the
        // parsers then refuse.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (arg[0] == '-') {
            if (i + 1 >= argc) refuse(arg + " needs a value");
            value = argv[++i];
        } else {
            amount_texts.push_back(arg);
            continue;
        }
        if (name == "-t" || name == "--target") {
            req->target = parseDecimal(value, "target");
            req->has_target = true;
        } else if (name == "--limit") {
            req->options.limit = parseCount(value, name, 0, SUBSETPICK_MATCH_MAX_LIMIT);
        } else if (name == "--min-items") {
            req->options.min_items = parseCount(value, name, 1, SUBSETPICK_MATCH_MAX_AMOUNTS);
        } else if (name == "--max-items") {
            req->options.max_items = parseCount(value, name, 1, SUBSETPICK_MATCH_MAX_AMOUNTS);
        } else if (name == "--tolerance") {
            req->tolerance = parseDecimal(value, "tolerance");
            if (req->tolerance.negative) refuse("tolerance " + amount_reader::quoted(value) + " must not be negative");
            req->has_tolerance = true;
        } else if (name == "--memory-mib") {
            // Converts MiB to bytes in 64 bits, since the highest accepted value, 2^20 MiB, is
            // 2^40 bytes. An argument of 256 gives 268435456.
            req->options.memory_limit = uint64_t{1} << 20;
            req->options.memory_limit *= static_cast<uint64_t>(parseCount(value, name, 1, 1 << 20));
        } else if (name == "--time-limit-ms") {
            req->options.time_limit_ms = parseCount(value, name, 1, 999999999);
        } else {
            refuse("unknown option " + amount_reader::quoted(arg));
        }
    }
    // These checks wait for the end of the loop because options may come in any order.
    if (!req->has_target) refuse("--target is required");
    // Zero cannot be given for --max-items, so it can only be left from the defaults; comparing it
    // would reject every run without an upper bound.
    if (req->options.max_items != 0 && req->options.max_items < req->options.min_items)
        refuse("--max-items is below --min-items");

    // Standard input is read only when the command line holds no amount; the two sources are never
    // mixed.
    if (amount_texts.empty()) {
        amount_reader::promptIfTerminal(std::string("subsetpick-cli match: type the amounts, then ") +
                                        amount_reader::endOfInputKey());
        // One token beyond the maximum is requested so that the excess can be noticed and its line
        // named. Earlier tokens are parsed first, so a malformed one among them is reported before
        // the excess.
        for (const auto &token : amount_reader::readTokens(std::cin, SUBSETPICK_MATCH_MAX_AMOUNTS + 1)) {
            if (req->amounts.size() == SUBSETPICK_MATCH_MAX_AMOUNTS)
                refuse("more than 10000 amounts on standard input (line " + std::to_string(token.line) + ")");
            req->amounts.push_back(parseDecimal(token.text, "amount on line " + std::to_string(token.line)));
        }
    } else {
        if (amount_texts.size() > SUBSETPICK_MATCH_MAX_AMOUNTS) refuse("more than 10000 amounts");
        for (const auto &t : amount_texts) req->amounts.push_back(parseDecimal(t, "amount"));
    }

    // Needs every value parsed, because one amount can raise the precision of all. A target of
    // 10.5 with amounts 3 and 7.25 gives two decimals, hence 1050, 300 and 725, which can be
    // compared as integers.
    req->decimals = req->target.decimals;
    if (req->has_tolerance) req->decimals = std::max(req->decimals, req->tolerance.decimals);
    for (const auto &a : req->amounts) req->decimals = std::max(req->decimals, a.decimals);
    for (const auto &a : req->amounts) {
        int64_t v;
        if (!scaled(a, req->decimals, &v)) refuse("amount " + amount_reader::quoted(a.text) + " is too large");
        req->units.push_back(v);
    }
    if (!scaled(req->target, req->decimals, &req->target_units)) refuse("target " + amount_reader::quoted(req->target.text) + " is too large");
    if (req->has_tolerance && !scaled(req->tolerance, req->decimals, &req->options.tolerance))
        refuse("tolerance " + amount_reader::quoted(req->tolerance.text) + " is too large");
    return true;
}

struct Row {
    int64_t total = 0;
    std::vector<int32_t> labels;
};

// Copies one list out of the result, so that the rows outlive subsetpick_match_free.
std::vector<Row> rowsOf(const SubsetpickMatchResult *r, int32_t list, int32_t count)
{
    std::vector<Row> rows;
    for (int32_t k = 0; k < count; ++k) {
        Row row;
        // The first call passes no buffer and learns the number of labels and the total; the
        // second fills a vector of exactly that size.
        const int32_t n = subsetpick_match_row(r, list, k, nullptr, 0, &row.total);
        row.labels.assign(static_cast<size_t>(n), 0);
        subsetpick_match_row(r, list, k, row.labels.data(), n, nullptr);
        rows.push_back(row);
    }
    return rows;
}

// A saturated count is only a lower bound, and the wording says so. The JSON output has a separate
// flag for this.
std::string countText(uint64_t count, int32_t saturated)
{
    return saturated ? "at least " + std::to_string(count) : std::to_string(count);
}

// Labels start at 1 and units at 0, hence the - 1 in the lookup. Figures use the common decimals,
// so beside 7.25 an amount typed as 3 appears as 3.00.
void printJsonRows(std::string *out, const Request &req, const std::vector<Row> &rows)
{
    *out += "[";
    for (size_t k = 0; k < rows.size(); ++k) {
        *out += k ? ", " : "";
        *out += "{\"labels\": [";
        for (size_t j = 0; j < rows[k].labels.size(); ++j)
            *out += (j ? ", " : "") + std::to_string(rows[k].labels[j]);
        *out += "], \"amounts\": [";
        for (size_t j = 0; j < rows[k].labels.size(); ++j)
            *out += (j ? ", " : "") + formatUnits(req.units[static_cast<size_t>(rows[k].labels[j] - 1)], req.decimals);
        *out += "], \"total\": " + formatUnits(rows[k].total, req.decimals) + "}";
    }
    *out += "]";
}

// Works in two passes, because a column's width is known only after its longest cell has been
// built.
void printTable(std::string *out, const Request &req, const std::vector<Row> &rows, bool show_difference)
{
    std::vector<std::string> labels, amounts, totals, diffs;
    // The starting widths are the lengths of the headings "positions", "amounts", "total" and
    // "difference", so a column is never narrower than its heading.
    size_t wl = 9, wa = 7, wt = 5, wd = 10;
    for (const Row &r : rows) {
        std::string l, a;
        for (size_t j = 0; j < r.labels.size(); ++j) {
            l += (j ? " " : "") + std::to_string(r.labels[j]);
            a += (j ? " " : "") + formatUnits(req.units[static_cast<size_t>(r.labels[j] - 1)], req.decimals);
        }
        labels.push_back(l);
        amounts.push_back(a);
        totals.push_back(formatUnits(r.total, req.decimals));
        // Signed, so a total of 9.50 against a target of 10.00 shows -0.50.
        diffs.push_back(formatUnits(r.total - req.target_units, req.decimals));
        wl = std::max(wl, l.size());
        wa = std::max(wa, a.size());
        wt = std::max(wt, totals.back().size());
        wd = std::max(wd, diffs.back().size());
    }
    auto left = [](const std::string &s, size_t w) { return s + std::string(w - s.size(), ' '); };
    auto right = [](const std::string &s, size_t w) { return std::string(w - s.size(), ' ') + s; };
    *out += "row  " + left("positions", wl) + "  " + left("amounts", wa) + "  " + right("total", wt);
    *out += show_difference ? "  " + right("difference", wd) + "\n" : "\n";
    for (size_t k = 0; k < rows.size(); ++k) {
        *out += right(std::to_string(k + 1), 3) + "  " + left(labels[k], wl) + "  " + left(amounts[k], wa) + "  " +
                right(totals[k], wt);
        *out += show_difference ? "  " + right(diffs[k], wd) + "\n" : "\n";
    }
}

}  // namespace

// Parses, searches, copies the rows, frees the result, then builds the whole output in memory
// before writing it. A refusal or failed search therefore leaves standard output empty and speaks
// only on standard error.
int runMatchCommand(int argc, char **argv)
{
    Request req;
    try {
        if (!parseArguments(argc, argv, &req)) {
            std::fputs(kUsage, stdout);
            // Buffered text may fail only when flushed, for example on a full disk, and ferror
            // also catches a failure that happened earlier in fputs.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kExitOutput;
        }
    } catch (const UsageError &e) {
        std::fprintf(stderr, "subsetpick-cli match: %s (see --help)\n", e.message.c_str());
        return kExitUsage;
    }

    SubsetpickMatchResult *result = nullptr;
    const int32_t code = subsetpick_match(req.units.data(), static_cast<int32_t>(req.units.size()),
                                          req.target_units, &req.options, &result);
    if (code != SUBSETPICK_MATCH_OK) {
        std::fprintf(stderr, "subsetpick-cli match: %s\n", subsetpick_match_message(code));
        // An overflow is blamed on the size of the input and shares the status of bad arguments;
        // any other failure counts as a search that did not finish.
        return code == SUBSETPICK_MATCH_E_OVERFLOW ? kExitUsage : kExitSearch;
    }
    SubsetpickMatchSummary s;
    subsetpick_match_summary(result, &s);
    // All three lists must be copied before the result is freed. The row counts used here say how
    // many rows are listed, while exact_count and tolerance_count say how many combinations were
    // found.
    const std::vector<Row> exact = rowsOf(result, SUBSETPICK_MATCH_LIST_EXACT, s.exact_rows);
    const std::vector<Row> closest = rowsOf(result, SUBSETPICK_MATCH_LIST_CLOSEST, s.closest_rows);
    const std::vector<Row> nearby = rowsOf(result, SUBSETPICK_MATCH_LIST_TOLERANCE, s.tolerance_rows);
    subsetpick_match_free(result);

    std::string out;
    const std::string target = formatUnits(req.target_units, req.decimals);
    if (req.json) {
        out += "{\"target\": " + target + ", \"exact_count\": " + std::to_string(s.exact_count) +
               ", \"count_saturated\": " + (s.exact_saturated ? "true" : "false") + ", \"matches\": ";
        printJsonRows(&out, req, exact);
        // Tests the count and not the list: --limit 0 is accepted, so an empty "matches" does not
        // prove that no exact match exists.
        if (s.exact_count == 0) {
            out += ", \"closest\": ";
            printJsonRows(&out, req, closest);
        }
        // These keys depend on the option having been given, so --tolerance 0 still produces them.
        if (req.has_tolerance) {
            out += ", \"tolerance\": " + formatUnits(req.options.tolerance, req.decimals) +
                   ", \"within_tolerance_count\": " + std::to_string(s.tolerance_count) +
                   ", \"within_tolerance_saturated\": " + (s.tolerance_saturated ? "true" : "false") +
                   ", \"within_tolerance\": ";
            printJsonRows(&out, req, nearby);
        }
        out += "}\n";
    } else {
        out += "Exact matches for " + target + ": " + countText(s.exact_count, s.exact_saturated) + "\n";
        // Exact rows leave out the difference column, which would be zero throughout. When both
        // lists are empty, the count line above stands alone.
        if (!exact.empty()) {
            out += "\nThe first " + std::to_string(exact.size()) +
                   " (fewest amounts first, then the smallest positions):\n";
            printTable(&out, req, exact, false);
        } else if (!closest.empty()) {
            out += "\nNo exact match.  The closest totals below the target, one combination each:\n";
            printTable(&out, req, closest, true);
        }
        if (req.has_tolerance) {
            out += "\nWithin " + formatUnits(req.options.tolerance, req.decimals) + " of the target, not exact: " +
                   countText(s.tolerance_count, s.tolerance_saturated) + "\n";
            // The count is printed even when no row follows, so the heading waits for a non-empty
            // list.
            if (!nearby.empty()) {
                out += "The closest first:\n";
                printTable(&out, req, nearby, true);
            }
        }
        out += "\nPositions count the amounts as given, from 1.\n";
    }
    std::fputs(out.c_str(), stdout);
    // Without this check a script could take a cut-off result for a complete one, because the
    // search itself had succeeded.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "subsetpick-cli match: could not write the output\n");
        return kExitOutput;
    }
    return 0;
}
