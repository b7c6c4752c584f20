// subsetpick-cli: try the library from a shell.
//
//   subsetpick-cli [--json] --target T [--] AMOUNT...
//   subsetpick-cli [--json] --target T < amounts.txt
//   subsetpick-cli                                       (built-in example)
//
// Every input is checked before anything is printed, so a refused input
// leaves standard output empty: one line on standard error names the
// offending argument and the exit status is 2.
#include "amount_reader.h"
#include "match_command.h"
#include "subsetpick.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitOutput = 1;

const char kUsage[] =
    "usage: subsetpick-cli [--json] --target T [--] AMOUNT...\n"
    "       subsetpick-cli [--json] --target T < FILE\n"
    "       subsetpick-cli [--json] --example\n"
    "\n"
    "Finds combinations of up to 32 amounts whose total does not exceed T and\n"
    "prints the last five that the library accepted, the closest first: the\n"
    "positions of the chosen amounts (1 = first amount given), the amounts\n"
    "themselves, their total and how far it lies below T.  A combination is\n"
    "accepted only if its number of amounts lies within bounds worked out from\n"
    "the amounts (the header line shows them) and it is at least as close to T\n"
    "as the one accepted before it; an empty row says why it is empty.  Run\n"
    "without any arguments, it shows a built-in example.\n"
    "\n"
    "options:\n"
    "  -t, --target T, --target=T  the target (required unless --example)\n"
    "  --json                      print the result as JSON\n"
    "  --example                   run the built-in example\n"
    "  -h, --help                  show this help\n"
    "  --                          everything after it is an amount\n"
    "\n"
    "Numbers are read whole, in C syntax: 12.5, -10, 1e3, 0x1p-4, inf, -inf.\n"
    "Negative amounts are amounts, not options.  Each number is rounded to\n"
    "single precision, and a note on standard error says so when that changes\n"
    "it.  An amount that is 0 (or rounds to 0) or NaN is refused, because it\n"
    "would end the list, and so is finite text beyond the single-precision\n"
    "range (such as 1e39).  The infinities are accepted as amounts and as the\n"
    "target, and so is a NaN target: the library defines what they do.\n"
    "Standard input may hold several amounts a line, between blanks, tabs or\n"
    "semicolons; '#' starts a comment; a UTF-8 byte-order mark is skipped.\n"
    "Exit status: 0 on success, 2 for bad input, 1 if the output could not\n"
    "be written.\n";

// A refused input: the message already names the argument.
struct UsageError {
    std::string message;
};

[[noreturn]] void refuse(const std::string &message) { throw UsageError{message}; }

using amount_reader::quoted;

enum class NumberKind { Ok, NotANumber, OutOfRange };

// Whole text must be one number.  strtof rounds the decimal text straight to
// single precision (going through double could round twice).  Finite text
// that overflows comes back as an infinity with ERANGE; the text "inf" comes
// back as an infinity without it.  Underflow to a subnormal is kept: tiny
// values are ordinary items.
NumberKind parseFloat(const std::string &text, float *value)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return NumberKind::NotANumber;
    }
    errno = 0;
    char *end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return NumberKind::NotANumber;
    }
    if (errno == ERANGE && std::isinf(v)) {
        return NumberKind::OutOfRange;
    }
    *value = v;
    return NumberKind::Ok;
}

std::string notANumber(const std::string &what, const std::string &text, const std::string &where)
{
    // A decimal comma is the likeliest reason among people who type money.
    const char *hint = text.find(',') != std::string::npos ? " (write decimals with a point)" : "";
    return what + " " + quoted(text) + where + " is not a number" + hint;
}

// `where` is empty for a command-line argument, or " on line N of standard
// input".
float parseAmount(const std::string &text, const std::string &where)
{
    float v = 0.0f;
    switch (parseFloat(text, &v)) {
    case NumberKind::NotANumber:
        refuse(notANumber("amount", text, where));
    case NumberKind::OutOfRange:
        refuse("amount " + quoted(text) + where + " is outside the single-precision range");
    case NumberKind::Ok:
        break;
    }
    if (std::isnan(v)) {
        refuse("amount " + quoted(text) + where + " is NaN, which would end the list of amounts");
    }
    if (v == 0.0f) {
        refuse("amount " + quoted(text) + where +
               " is 0 in single precision, which would end the list of amounts");
    }
    return v;
}

float parseTarget(const std::string &text)
{
    float v = 0.0f;
    switch (parseFloat(text, &v)) {
    case NumberKind::NotANumber:
        refuse(notANumber("target", text, ""));
    case NumberKind::OutOfRange:
        refuse("target " + quoted(text) + " is outside the single-precision range");
    case NumberKind::Ok:
        break;
    }
    return v;
}

// True when the argument reads as a number, so "-10" and "-inf" are amounts
// rather than options.
bool looksNumeric(const std::string &text)
{
    float ignored;
    return parseFloat(text, &ignored) != NumberKind::NotANumber;
}

struct Request {
    bool json = false;
    bool example = false;
    bool haveTarget = false;
    std::string targetText;
    float target = 0.0f;
    std::vector<std::string> amountTexts;
    std::vector<float> amounts;
};

void addAmount(Request *req, const std::string &text, const std::string &where)
{
    const float v = parseAmount(text, where);
    if (static_cast<int>(req->amounts.size()) == SUBSETPICK_MAX_ITEMS) {
        refuse("too many amounts: " + quoted(text) + where + " would be amount " +
               std::to_string(SUBSETPICK_MAX_ITEMS + 1) + ", at most " +
               std::to_string(SUBSETPICK_MAX_ITEMS) + " are allowed");
    }
    req->amountTexts.push_back(text);
    req->amounts.push_back(v);
}

void setTarget(Request *req, const std::string &text)
{
    if (req->haveTarget) {
        refuse("target given twice: " + quoted(req->targetText) + " and " + quoted(text));
    }
    req->target = parseTarget(text);
    req->targetText = text;
    req->haveTarget = true;
}

void useExample(Request *req)
{
    static const char *const kItems[] = {"30", "10", "25", "12.5", "8", "40"};
    req->amountTexts.clear();
    req->amounts.clear();
    for (const char *text : kItems) {
        addAmount(req, text, "");
    }
    req->haveTarget = false;
    setTarget(req, "50");
}

void readStandardInput(Request *req)
{
    amount_reader::promptIfTerminal(
        std::string("subsetpick-cli: type the amounts (blanks, tabs or ';' between them), then ") +
        amount_reader::endOfInputKey());
    // One more than allowed, so that the first amount too many is named.
    for (const amount_reader::AmountToken &token :
         amount_reader::readTokens(std::cin, SUBSETPICK_MAX_ITEMS + 1)) {
        addAmount(req, token.text, " on line " + std::to_string(token.line) + " of standard input");
    }
    if (req->amounts.empty()) {
        refuse("no amounts: give them after the options or on standard input");
    }
}

// Returns false when --help was asked for.
bool parseArguments(int argc, char **argv, Request *req)
{
    if (argc <= 1) {
        req->example = true;
        useExample(req);
        return true;
    }
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || looksNumeric(arg)) {
            addAmount(req, arg, "");
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return false;
        } else if (arg == "--json") {
            req->json = true;
        } else if (arg == "--example") {
            req->example = true;
        } else if (arg == "--target" || arg == "-t") {
            if (i + 1 >= argc) {
                refuse("option " + quoted(arg) + " needs a value");
            }
            setTarget(req, argv[++i]);
        } else if (arg.compare(0, 9, "--target=") == 0) {
            setTarget(req, arg.substr(9));
        } else {
            refuse("unknown option " + quoted(arg));
        }
    }
    if (req->example) {
        if (req->haveTarget || !req->amounts.empty()) {
            refuse("option '--example' takes no target and no amounts, but got " +
                   quoted(req->haveTarget ? req->targetText : req->amountTexts[0]));
        }
        useExample(req);
        return true;
    }
    if (!req->haveTarget) {
        refuse("missing target: give it with --target T");
    }
    if (req->amounts.empty()) {
        readStandardInput(req);
    }
    return true;
}

// --- numbers as text ---

// Plain decimal, never exponent form (a total of 1000000 must not read
// "1e+06"): the shortest digits that read back as the same float.
std::string plainText(float v)
{
    if (std::isnan(v)) {
        return std::signbit(v) ? "-nan" : "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// The shortest text that reads back as the same float, for JSON numbers.
std::string shortestText(float v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A decimal number as significant digits (no leading or trailing zeros)
// and the power of ten of the first digit; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;

    bool operator==(const Decimal &o) const
    {
        return digits == o.digits && (digits.empty() || (negative == o.negative && exponent == o.exponent));
    }
};

Decimal normalized(bool negative, const std::string &allDigits, long pointAfter)
{
    Decimal d;
    d.negative = negative;
    const size_t first = allDigits.find_first_not_of('0');
    if (first == std::string::npos) {
        return d;
    }
    const size_t last = allDigits.find_last_not_of('0');
    d.digits = allDigits.substr(first, last - first + 1);
    d.exponent = pointAfter - static_cast<long>(first) - 1;
    return d;
}

// The decimal text as written (strtof has already accepted it, and it is
// neither hexadecimal nor an infinity or NaN).
Decimal decimalOfText(const std::string &text)
{
    size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i++] == '-';
    }
    std::string digits;
    long pointAfter = -1;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            pointAfter = static_cast<long>(digits.size());
        } else {
            digits += text[i];
        }
    }
    if (pointAfter < 0) {
        pointAfter = static_cast<long>(digits.size());
    }
    if (i < text.size()) {  // exponent; a huge one is clamped, the value is then far off anyway
        const long e = std::strtol(text.c_str() + i + 1, nullptr, 10);
        pointAfter += std::max(-100000L, std::min(100000L, e));
    }
    return normalized(negative, digits, pointAfter);
}

// The exact value of a finite float in decimal.  A float is m * 2^e with an
// integer m below 2^24, so the exact digits are those of m * 2^e (e >= 0)
// or of m * 5^-e with the point moved -e places left (e < 0).
Decimal decimalOfFloat(float v)
{
    int e = 0;
    const float mantissa = std::frexp(std::fabs(v), &e);  // v = mantissa * 2^e
    auto m = static_cast<unsigned long>(std::ldexp(mantissa, 24));
    e -= 24;
    std::vector<int> little;  // decimal digits, least significant first
    for (; m > 0; m /= 10) {
        little.push_back(static_cast<int>(m % 10));
    }
    const int factor = e >= 0 ? 2 : 5;
    for (int k = 0; k < std::abs(e); ++k) {
        int carry = 0;
        for (int &digit : little) {
            const int x = digit * factor + carry;
            digit = x % 10;
            carry = x / 10;
        }
        for (; carry > 0; carry /= 10) {
            little.push_back(carry % 10);
        }
    }
    std::string digits;
    for (auto it = little.rbegin(); it != little.rend(); ++it) {
        digits += static_cast<char>('0' + *it);
    }
    const long pointAfter = static_cast<long>(digits.size()) - (e < 0 ? -e : 0);
    return normalized(std::signbit(v), digits, pointAfter);
}

std::string plainDecimal(const Decimal &d)
{
    if (d.digits.empty()) {
        return d.negative ? "-0" : "0";
    }
    std::string out = d.negative ? "-" : "";
    const long n = static_cast<long>(d.digits.size());
    if (d.exponent < 0) {
        out += "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    } else if (d.exponent + 1 >= n) {
        out += d.digits + std::string(static_cast<size_t>(d.exponent + 1 - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." +
               d.digits.substr(static_cast<size_t>(d.exponent + 1));
    }
    return out;
}

// Empty when the float is exactly the number written; otherwise what it is
// held as: its exact value when that is short enough to read, else nine
// significant digits (enough to tell it from every other float).
std::string heldAsIfChanged(const std::string &text, float v)
{
    if (!std::isfinite(v)) {
        return "";
    }
    const bool hex = text.find_first_of("xX") != std::string::npos;
    if (hex) {
        // Hexadecimal text of up to 53 bits is exact in double.
        return std::strtod(text.c_str(), nullptr) == static_cast<double>(v) ? "" : shortestText(v);
    }
    const Decimal held = decimalOfFloat(v);
    if (decimalOfText(text) == held) {
        return "";
    }
    if (held.digits.size() <= 40 && held.exponent > -30) {
        return plainDecimal(held);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "about %.9g", static_cast<double>(v));
    return buf;
}

void noteChangedNumbers(const Request &req)
{
    std::string notes;
    std::vector<std::string> noted;  // one note per text, however often it is typed
    auto note = [&](const std::string &what, const std::string &text, float v) {
        const std::string held = heldAsIfChanged(text, v);
        if (!held.empty() && std::find(noted.begin(), noted.end(), text) == noted.end()) {
            noted.push_back(text);
            notes += "subsetpick-cli: note: " + what + " " + text + " is held as " + held +
                     " in single precision\n";
        }
    };
    note("target", req.targetText, req.target);
    for (size_t i = 0; i < req.amounts.size(); ++i) {
        note("amount", req.amountTexts[i], req.amounts[i]);
    }
    std::fputs(notes.c_str(), stderr);
}

// --- the call and what it shows ---

// The size bounds the library works out before its walk, worked out the
// same way here (sorted amounts, running totals in double precision) so
// that the output can state them: minCount counts the largest amounts whose
// total still fits (at least 1), maxCount the smallest ones.
struct SizeBounds {
    int minCount;
    int maxCount;
};

SizeBounds sizeBoundsOf(std::vector<float> amounts, float target)
{
    std::sort(amounts.begin(), amounts.end());
    const int n = static_cast<int>(amounts.size());
    SizeBounds b{n, n};
    double total = 0.0;
    for (int k = 1; k <= n; ++k) {
        total += amounts[static_cast<size_t>(n - k)];
        if (total > target) {
            b.minCount = std::max(k - 1, 1);
            break;
        }
    }
    total = 0.0;
    for (int k = 1; k <= n; ++k) {
        total += amounts[static_cast<size_t>(k - 1)];
        if (total > target) {
            b.maxCount = k - 1;
            break;
        }
    }
    return b;
}

std::string countText(int count)
{
    return std::to_string(count) + (count == 1 ? " amount" : " amounts");
}

std::string boundsText(const SizeBounds &b)
{
    if (b.minCount > b.maxCount) {
        return "no size of combination is allowed (at least " + std::to_string(b.minCount) +
               ", at most " + countText(b.maxCount) + ")";
    }
    if (b.minCount == b.maxCount) {
        return "combinations of exactly " + countText(b.minCount);
    }
    return "combinations of " + std::to_string(b.minCount) + " to " + countText(b.maxCount);
}

struct Row {
    std::vector<int32_t> labels;
    float total = 0.0f;
    // How far the total lies below the target, worked out as the library
    // does (double precision) and rounded to single precision as the
    // library stores it.
    float below = 0.0f;
    std::string emptyReason;  // only for a row without a combination
};

// Why a row holds no combination, in the terms of the rules.
std::string emptyReasonOf(const Request &req, const SizeBounds &b, int acceptedRows)
{
    if (acceptedRows > 0) {
        return "only " + std::to_string(acceptedRows) +
               (acceptedRows == 1 ? " combination was accepted" : " combinations were accepted");
    }
    if (req.target < 0.0f) {
        return "a negative target accepts nothing";
    }
    if (b.maxCount == 0) {
        return "the smallest amount alone exceeds the target";
    }
    if (b.minCount > b.maxCount) {
        return "no size of combination is allowed";
    }
    const std::string sizes = b.minCount == b.maxCount
                                  ? countText(b.minCount)
                                  : std::to_string(b.minCount) + " to " + countText(b.maxCount);
    return "every combination of " + sizes + " is over the target or below 0";
}

std::vector<Row> runLibrary(const Request &req, const SizeBounds &bounds)
{
    ItemBlock block;
    std::memset(&block, 0, sizeof block);  // a 0 after the last amount ends the list
    for (size_t i = 0; i < req.amounts.size(); ++i) {
        block.items[i] = req.amounts[i];
    }
    block.target = req.target;
    IndexTable indexTable;
    SumTable sumTable;
    subsetpick(&block, &indexTable, &sumTable);

    std::vector<Row> rows(SUBSETPICK_ROWS);
    int acceptedRows = 0;
    for (int s = 0; s < SUBSETPICK_ROWS; ++s) {
        for (int32_t label : indexTable.rows[s]) {
            if (label == 0) {
                break;
            }
            rows[s].labels.push_back(label);
        }
        rows[s].total = sumTable.totals[s];
        rows[s].below = static_cast<float>(static_cast<double>(req.target) -
                                           static_cast<double>(sumTable.totals[s]));
        acceptedRows += rows[s].labels.empty() ? 0 : 1;
    }
    for (Row &row : rows) {
        if (row.labels.empty()) {
            row.emptyReason = emptyReasonOf(req, bounds, acceptedRows);
        }
    }
    return rows;
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// JSON numbers cannot hold the infinities or NaN: those are null, and the
// field's "_text" companion says which.
std::string jsonNumber(float v) { return std::isfinite(v) ? shortestText(v) : "null"; }

void printJson(const Request &req, const SizeBounds &bounds, const std::vector<Row> &rows)
{
    std::string amounts, amountTexts;
    for (size_t i = 0; i < req.amounts.size(); ++i) {
        amounts += (i ? ", " : "") + jsonNumber(req.amounts[i]);
        amountTexts += (i ? ", " : "") + jsonString(req.amountTexts[i]);
    }
    std::string out = "{\n";
    out += "  \"target\": " + jsonNumber(req.target) + ",\n";
    out += "  \"target_text\": " + jsonString(req.targetText) + ",\n";
    out += "  \"amounts\": [" + amounts + "],\n";
    out += "  \"amount_texts\": [" + amountTexts + "],\n";
    out += "  \"min_count\": " + std::to_string(bounds.minCount) + ",\n";
    out += "  \"max_count\": " + std::to_string(bounds.maxCount) + ",\n";
    out += "  \"rows\": [\n";
    for (size_t s = 0; s < rows.size(); ++s) {
        const Row &row = rows[s];
        const bool empty = row.labels.empty();
        std::string positions, chosen;
        for (size_t k = 0; k < row.labels.size(); ++k) {
            positions += (k ? ", " : "") + std::to_string(row.labels[k]);
            chosen += (k ? ", " : "") + jsonNumber(req.amounts[static_cast<size_t>(row.labels[k] - 1)]);
        }
        out += "    {\"positions\": [" + positions + "], \"amounts\": [" + chosen + "], " +
               "\"total\": " + (empty ? "null" : jsonNumber(row.total)) + ", " +
               "\"total_text\": " + jsonString(empty ? "" : plainText(row.total)) + ", " +
               "\"below_target\": " + (empty ? "null" : jsonNumber(row.below)) + ", " +
               "\"below_target_text\": " + jsonString(empty ? "" : plainText(row.below)) + ", " +
               "\"empty_reason\": " + (empty ? jsonString(row.emptyReason) : "null") + "}";
        out += s + 1 < rows.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    std::fputs(out.c_str(), stdout);
}

std::string padRight(const std::string &text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string padLeft(const std::string &text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void printTable(const Request &req, const SizeBounds &bounds, const std::vector<Row> &rows)
{
    std::string out;
    if (req.example) {
        out += "Built-in example (run with --help for usage): subsetpick-cli --target 50";
        for (const std::string &t : req.amountTexts) {
            out += " " + t;
        }
        out += "\n\n";
    }
    out += "target " + req.targetText + ", " + countText(static_cast<int>(req.amounts.size())) +
           "; " + boundsText(bounds) + "\n\n";

    std::vector<std::string> labelCol, amountCol, totalCol, belowCol;
    for (const Row &row : rows) {
        std::string labels, amounts;
        for (size_t k = 0; k < row.labels.size(); ++k) {
            labels += (k ? " " : "") + std::to_string(row.labels[k]);
            amounts += (k ? " + " : "") + req.amountTexts[static_cast<size_t>(row.labels[k] - 1)];
        }
        const bool empty = row.labels.empty();
        labelCol.push_back(empty ? "-" : labels);
        amountCol.push_back(empty ? "(none: " + row.emptyReason + ")" : amounts);
        totalCol.push_back(empty ? "-" : plainText(row.total));
        belowCol.push_back(empty ? "-" : plainText(row.below));
    }
    size_t wl = 9, wa = 7, wt = 5, wb = 12;  // header widths
    for (size_t s = 0; s < rows.size(); ++s) {
        wl = std::max(wl, labelCol[s].size());
        wa = std::max(wa, amountCol[s].size());
        wt = std::max(wt, totalCol[s].size());
        wb = std::max(wb, belowCol[s].size());
    }
    out += "row  " + padRight("positions", wl) + "  " + padRight("amounts", wa) + "  " +
           padLeft("total", wt) + "  " + padLeft("below target", wb) + "\n";
    for (size_t s = 0; s < rows.size(); ++s) {
        // No padding after the last column's text: lines end without blanks.
        std::string line = padLeft(std::to_string(s + 1), 3) + "  " + padRight(labelCol[s], wl) +
                           "  " + padRight(amountCol[s], wa) + "  " + padLeft(totalCol[s], wt) +
                           "  " + padLeft(belowCol[s], wb);
        out += line + "\n";
    }
    out += "\nRow 1 is the closest; rows 2 to 5 were accepted before it, the latest first.\n"
           "Positions count the amounts as given, from 1.\n";
    std::fputs(out.c_str(), stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "match") == 0) return runMatchCommand(argc - 1, argv + 1);
    Request req;
    try {
        if (!parseArguments(argc, argv, &req)) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kExitOutput;
        }
    } catch (const UsageError &e) {
        std::fprintf(stderr, "subsetpick-cli: %s (see --help)\n", e.message.c_str());
        return kExitUsage;
    }

    noteChangedNumbers(req);
    const SizeBounds bounds = sizeBoundsOf(req.amounts, req.target);
    const std::vector<Row> rows = runLibrary(req, bounds);
    if (req.json) {
        printJson(req, bounds, rows);
    } else {
        printTable(req, bounds, rows);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "subsetpick-cli: could not write the output\n");
        return kExitOutput;
    }
    return 0;
}
