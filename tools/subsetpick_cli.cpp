// subsetpick-cli: try the library from a shell.
//
//   subsetpick-cli [--json] --target T [--] AMOUNT...
//   subsetpick-cli [--json] --target T < amounts.txt     (one amount per line)
//   subsetpick-cli                                       (built-in example)
//
// Every input is checked before anything is printed, so a refused input
// leaves standard output empty: one line on standard error names the
// offending argument and the exit status is 2.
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
constexpr int kMaxAmounts = 32;

const char kUsage[] =
    "usage: subsetpick-cli [--json] --target T [--] AMOUNT...\n"
    "       subsetpick-cli [--json] --target T < FILE   (one amount per line)\n"
    "       subsetpick-cli [--json] --example\n"
    "\n"
    "Finds combinations of up to 32 amounts whose total comes as close as\n"
    "possible to T without exceeding it, and prints the last five that the\n"
    "library accepted, the closest first: the positions of the chosen amounts\n"
    "(1 = first amount given), the amounts themselves, their total and how far\n"
    "it lies below T.  Run without any arguments, it shows a built-in example.\n"
    "\n"
    "options:\n"
    "  -t, --target T, --target=T  the target (required unless --example)\n"
    "  --json                      print the result as JSON\n"
    "  --example                   run the built-in example\n"
    "  -h, --help                  show this help\n"
    "  --                          everything after it is an amount\n"
    "\n"
    "Numbers are read whole, in C syntax: 12.5, -10, 1e3, 0x1p-4, inf, -inf.\n"
    "Negative amounts are amounts, not options.  Each amount is rounded to\n"
    "single precision; an amount that is 0 (or rounds to 0) or NaN is refused,\n"
    "because it would end the list, and so is finite text beyond the single-\n"
    "precision range (such as 1e39).  The infinities are accepted as amounts\n"
    "and as the target, and so is a NaN target: the library defines what they\n"
    "do.  Blank lines on standard input are skipped.  Exit status: 0 on\n"
    "success, 2 for bad input, 1 if the output could not be written.\n";

// A refused input: the message already names the argument.
struct UsageError {
    std::string message;
};

[[noreturn]] void refuse(const std::string &message) { throw UsageError{message}; }

std::string quoted(const std::string &text) { return "'" + text + "'"; }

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

// `where` is empty for a command-line argument, or " on line N of standard
// input".
float parseAmount(const std::string &text, const std::string &where)
{
    float v = 0.0f;
    switch (parseFloat(text, &v)) {
    case NumberKind::NotANumber:
        refuse("amount " + quoted(text) + where + " is not a number");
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
        refuse("target " + quoted(text) + " is not a number");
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
    if (static_cast<int>(req->amounts.size()) == kMaxAmounts) {
        refuse("too many amounts: " + quoted(text) + where + " would be amount " +
               std::to_string(kMaxAmounts + 1) + ", at most " + std::to_string(kMaxAmounts) +
               " are allowed");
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
        std::string line;
        long lineNumber = 0;
        while (std::getline(std::cin, line)) {
            ++lineNumber;
            // Tolerate surrounding blanks and DOS line ends; skip blank lines.
            const size_t first = line.find_first_not_of(" \t\r\f\v");
            if (first == std::string::npos) {
                continue;
            }
            const size_t last = line.find_last_not_of(" \t\r\f\v");
            addAmount(req, line.substr(first, last - first + 1),
                      " on line " + std::to_string(lineNumber) + " of standard input");
        }
        if (req->amounts.empty()) {
            refuse("no amounts: give them after the options or one per line on standard input");
        }
    }
    return true;
}

// Shortest text that reads back as the same float.
std::string floatText(float v)
{
    if (std::isnan(v)) {
        return std::signbit(v) ? "-nan" : "nan";
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

struct Row {
    std::vector<int32_t> labels;
    float total = 0.0f;
    // How far the total lies below the target, worked out as the library
    // does (double precision) and rounded to single precision as the
    // library stores it.
    float below = 0.0f;
};

std::vector<Row> runLibrary(const Request &req)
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

    std::vector<Row> rows(5);
    for (int s = 0; s < 5; ++s) {
        for (int32_t label : indexTable.rows[s]) {
            if (label == 0) {
                break;
            }
            rows[s].labels.push_back(label);
        }
        rows[s].total = sumTable.totals[s];
        rows[s].below = static_cast<float>(static_cast<double>(req.target) -
                                           static_cast<double>(sumTable.totals[s]));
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

// JSON has no infinities or NaN: those go out as strings.
std::string jsonNumber(float v)
{
    return std::isfinite(v) ? floatText(v) : jsonString(floatText(v));
}

void printJson(const Request &req, const std::vector<Row> &rows)
{
    std::string out = "{\n";
    out += "  \"example\": " + std::string(req.example ? "true" : "false") + ",\n";
    out += "  \"target\": " + jsonString(req.targetText) + ",\n";
    out += "  \"amounts\": [";
    for (size_t i = 0; i < req.amountTexts.size(); ++i) {
        out += (i ? ", " : "") + jsonString(req.amountTexts[i]);
    }
    out += "],\n  \"rows\": [\n";
    for (size_t s = 0; s < rows.size(); ++s) {
        const Row &row = rows[s];
        std::string labels, amounts;
        for (size_t k = 0; k < row.labels.size(); ++k) {
            labels += (k ? ", " : "") + std::to_string(row.labels[k]);
            amounts += (k ? ", " : "") + jsonString(req.amountTexts[row.labels[k] - 1]);
        }
        out += "    {\"labels\": [" + labels + "], \"amounts\": [" + amounts +
               "], \"total\": " + jsonNumber(row.total) + ", \"below_target\": " +
               (row.labels.empty() ? std::string("null") : jsonNumber(row.below)) + "}";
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

void printTable(const Request &req, const std::vector<Row> &rows)
{
    std::string out;
    if (req.example) {
        out += "Built-in example (run with --help for usage): subsetpick-cli --target 50";
        for (const std::string &t : req.amountTexts) {
            out += " " + t;
        }
        out += "\n\n";
    }
    out += "target " + req.targetText + ", " + std::to_string(req.amounts.size()) +
           (req.amounts.size() == 1 ? " amount" : " amounts") + "\n\n";

    std::vector<std::string> labelCol, amountCol, totalCol, belowCol;
    for (const Row &row : rows) {
        std::string labels, amounts;
        for (size_t k = 0; k < row.labels.size(); ++k) {
            labels += (k ? " " : "") + std::to_string(row.labels[k]);
            amounts += (k ? " + " : "") + req.amountTexts[row.labels[k] - 1];
        }
        const bool empty = row.labels.empty();
        labelCol.push_back(empty ? "-" : labels);
        amountCol.push_back(empty ? "(none)" : amounts);
        totalCol.push_back(empty ? "-" : floatText(row.total));
        belowCol.push_back(empty ? "-" : floatText(row.below));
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
        out += padLeft(std::to_string(s + 1), 3) + "  " + padRight(labelCol[s], wl) + "  " +
               padRight(amountCol[s], wa) + "  " + padLeft(totalCol[s], wt) + "  " +
               padLeft(belowCol[s], wb) + "\n";
    }
    out += "\nRow 1 is the closest; positions count the amounts as given, from 1.\n";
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

    const std::vector<Row> rows = runLibrary(req);
    if (req.json) {
        printJson(req, rows);
    } else {
        printTable(req, rows);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "subsetpick-cli: could not write the output\n");
        return kExitOutput;
    }
    return 0;
}
