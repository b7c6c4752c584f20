// Runs the built subsetpick-cli as a user would: arguments, standard input,
// exit status, and what lands on standard output and standard error.
#include "selection_cases.h"
#include "subsetpick.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SUBSETPICK_CLI_PATH
#error "SUBSETPICK_CLI_PATH must name the built subsetpick-cli"
#endif

namespace {

using selection_cases::bitsOf;

using CliRun = run_program::ProgramRun;
using run_program::readAll;
using run_program::runProgram;

// Amounts and options go in args; input is the text handed over for standard input. The path comes
// from the build, so the tests run the program that was just built.
CliRun runCli(const std::vector<std::string> &args, const std::string &input = "")
{
    return runProgram(SUBSETPICK_CLI_PATH, args, input);
}

// Names a run in a failure trace. The quotes make blanks and empty arguments visible: {"--target",
// "5", " 5"} gives subsetpick-cli '--target' '5' ' 5'. Empty input leaves out the <<< part.
std::string describe(const std::vector<std::string> &args, const std::string &input)
{
    std::string text = "subsetpick-cli";
    for (const std::string &a : args) {
        text += " '" + a + "'";
    }
    if (!input.empty()) {
        text += " <<< '" + input + "'";
    }
    return text;
}

// --- a strict little JSON reader: enough to prove the output parses ---

struct Json {
    // The kind tells which field below holds the value: text for Number and String, boolean for
    // Bool, items for Array, members for Object.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    std::string text;  // number text or string value
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // Unlike std::map, a lookup here adds nothing: an absent key gives one shared Null value, so
    // lookups can be chained. An absent key and a JSON null therefore look alike, with kind Null
    // and empty text; a check for Null does not show that the key is present.
    const Json &operator[](const std::string &key) const
    {
        static const Json missing;
        auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
};

// Recursive descent over one string. The methods share the cursor pos_ and leave it just past what
// they consumed, so value() can call itself for nested arrays and objects. Any mistake is thrown
// as a std::string and turned into a false result by parse(). The cursor is not reset, so a reader
// serves for one parse.
class JsonReader {
public:
    explicit JsonReader(const std::string &s) : s_(s) {}

    // False, with a reason, unless the whole text is exactly one JSON value.
    bool parse(Json *out, std::string *why)
    {
        try {
            *out = value();
            // White space after the value, such as the final newline, is allowed. Anything else
            // left over is refused: "{} x" stops at the x.
            skipSpace();
            if (pos_ != s_.size()) {
                fail("text after the value");
            }
            // The thrown text holds just the reason. The offset is added in the handler, where
            // pos_ still stands at the place that reading stopped.
            return true;
        } catch (const std::string &e) {
            *why = e + " at offset " + std::to_string(pos_);
            return false;
        }
    }

private:
    [[noreturn]] void fail(const std::string &why) { throw why; }
    void skipSpace()
    {
        while (pos_ < s_.size() && std::strchr(" \t\r\n", s_[pos_])) {
            ++pos_;
        }
    }
    // Skips white space, then consumes c if it comes next. On a mismatch the blanks stay skipped
    // but c's place is untouched, so the caller can try another character.
    bool take(char c)
    {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c)
    {
        if (!take(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }
    // Compares at the cursor without looking at what follows the word. With "nullx" it takes null,
    // and the x is then refused by whoever reads next. Near the end of the text compare() sees a
    // shorter piece, which is unequal.
    bool word(const char *w)
    {
        const size_t n = std::strlen(w);
        if (s_.compare(pos_, n, w) == 0) {
            pos_ += n;
            return true;
        }
        return false;
    }
    // Skips blanks in front of the opening quote through expect(). After that it steps through
    // pos_ directly, so blanks inside the string are kept.
    std::string string()
    {
        expect('"');
        std::string v;
        while (true) {
            if (pos_ >= s_.size()) {
                fail("unterminated string");
            }
            const char c = s_[pos_++];
            if (c == '"') {
                return v;
            }
            // JSON forbids raw control characters in strings. The cast matters where char is
            // signed: a UTF-8 byte such as 0xC3 would be -61 there, and would wrongly count as
            // below 0x20.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in string");
            }
            if (c == '\\') {
                if (pos_ >= s_.size()) {
                    fail("bad escape");
                }
                const char e = s_[pos_++];
                if (e == 'u') {
                    if (pos_ + 4 > s_.size()) {
                        fail("bad \\u escape");
                    }
                    v += static_cast<char>(std::stoi(s_.substr(pos_, 4), nullptr, 16));
                    pos_ += 4;
                } else if (std::strchr("\"\\/", e)) {
                    v += e;
                } else if (e == 'n') {
                    v += '\n';
                } else if (e == 't') {
                    v += '\t';
                } else {
                    fail("bad escape");
                }
            } else {
                v += c;
            }
        }
    }
    // Checks the JSON number grammar and returns the characters as written, not a converted value.
    // Tests can then compare the digits themselves or choose how to convert them. value() calls
    // this with at least one character left, so the first look at s_[pos_] is in range.
    std::string number()
    {
        const size_t start = pos_;
        // Demands at least one digit, which is what refuses "-", "1." and "1e".
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
                ++pos_;
            }
            if (pos_ == from) {
                fail("digit expected");
            }
        };
        if (s_[pos_] == '-') {
            ++pos_;
        }
        // A leading zero stands alone, as JSON requires. For "012" the number ends after the 0,
        // and the remaining "12" makes the caller fail.
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else {
            digits();
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            digits();
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
                ++pos_;
            }
            digits();
        }
        return s_.substr(start, pos_ - start);
    }
    // Chooses the kind of value from its first character. That character is not consumed here,
    // since string() and number() expect to read it themselves; the branches for objects and
    // arrays step over their own bracket.
    Json value()
    {
        skipSpace();
        if (pos_ >= s_.size()) {
            fail("value expected");
        }
        Json v;
        const char c = s_[pos_];
        if (c == '{') {
            v.kind = Json::Object;
            ++pos_;
            // The empty object is settled first, because the loop below requires a member on each
            // pass. That also refuses a trailing comma: after the comma in {"a":1,} string() wants
            // a quote and finds the brace.
            if (!take('}')) {
                do {
                    skipSpace();
                    const std::string key = string();
                    expect(':');
                    // If a key occurs twice, the later value replaces the earlier one.
                    v.members[key] = value();
                } while (take(','));
                expect('}');
            }
        } else if (c == '[') {
            v.kind = Json::Array;
            ++pos_;
            if (!take(']')) {
                do {
                    // As with objects, a comma must be followed by another value, so [1,] fails at
                    // the closing bracket.
                    v.items.push_back(value());
                } while (take(','));
                expect(']');
            }
        } else if (c == '"') {
            v.kind = Json::String;
            v.text = string();
        } else if (word("null")) {
            v.kind = Json::Null;
        } else if (word("true") || word("false")) {
            v.kind = Json::Bool;
            // word() has already moved past the literal, so this looks back at its last two
            // letters: "true" ends in u, e and gives true, while "false" ends in s, e and gives
            // false.
            v.boolean = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u';
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind = Json::Number;
            v.text = number();
        } else {
            fail("unexpected character");
        }
        return v;
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string &s_;
    size_t pos_ = 0;
};

// Uses EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a value.
// After a failure the caller still gets a Json, which is Null if no complete value could be read,
// and its own checks go on from there.
Json parseJsonOrFail(const std::string &text)
{
    Json v;
    std::string why;
    EXPECT_TRUE(JsonReader(text).parse(&v, &why)) << why << "\n" << text;
    return v;
}

// A JSON number field: a number, or null with its "_text" companion naming
// the infinity or NaN that JSON cannot hold.  No other type is allowed.
float numberOf(const Json &object, const std::string &key)
{
    const Json &v = object[key];
    if (v.kind == Json::Number) {
        // Converts straight to float, so the result can be compared bit for bit with an expected
        // float without a detour through double.
        return std::strtof(v.text.c_str(), nullptr);
    }
    const Json &text = object[key + "_text"];
    // The first letter of the companion text must fit "-inf", "inf" or "nan". Empty text is
    // replaced by 'x' because its text[0] is the NUL character, which strchr would find at the end
    // of the set and so accept.
    if (v.kind == Json::Null && text.kind == Json::String &&
        std::strchr("-in", text.text.empty() ? 'x' : text.text[0])) {
        return std::strtof(text.text.c_str(), nullptr);
    }
    ADD_FAILURE() << key << " is neither a number nor null beside a non-finite " << key << "_text";
    return 0.0f;
}

// Nine significant digits are enough to tell any two different finite floats apart. The bit
// pattern also separates 0 from -0 and one NaN from another. 50 appears as 50 (0x42480000).
std::string hexAndDecimal(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (0x%08X)", static_cast<double>(f),
                  static_cast<unsigned>(bitsOf(f)));
    return text;
}

// One row of the result as the user sees it. Labels are positions in the amounts as entered,
// counted from 1, and amounts are the texts as typed, in the same order as the labels. below is
// the target minus the total: for target 8, 5 and -3 give total 2 and below 6.
struct ExpectedRow {
    std::vector<int> labels;
    std::vector<std::string> amounts;
    float total;
    float below;
};

// The rows for target 50 and the amounts 30, 10, 25, 12.5, 8, 40. Row 0 picks positions 2 and 6,
// so 10 + 40 = 50 and nothing is left below the target. Totals fall from row to row. Two rows tie
// at 48, and their order is part of the expectation too.
const std::vector<ExpectedRow> &workedRows()
{
    static const std::vector<ExpectedRow> rows = {
        {{2, 6}, {"10", "40"}, 50, 0},
        {{5, 6}, {"8", "40"}, 48, 2},
        {{1, 2, 5}, {"30", "10", "8"}, 48, 2},
        {{2, 3, 4}, {"10", "25", "12.5"}, 47.5f, 2.5f},
        {{3, 4, 5}, {"25", "12.5", "8"}, 45.5f, 4.5f},
    };
    return rows;
}

// Checks the whole "rows" array against the expected rows, which may be fewer than five; the rows
// beyond them must be empty. The ASSERT checks leave just this function, so a calling test carries
// on after a failure here.
void expectJsonRows(const Json &doc, const std::vector<ExpectedRow> &expected)
{
    const Json &rows = doc["rows"];
    const Json &texts = doc["amount_texts"];
    ASSERT_EQ(rows.kind, Json::Array);
    ASSERT_EQ(rows.items.size(), static_cast<size_t>(SUBSETPICK_ROWS)) << "always five rows";
    ASSERT_EQ(texts.kind, Json::Array);
    // The two arrays run in parallel: entry i of one and entry i of the other describe the same
    // amount.
    ASSERT_EQ(doc["amounts"].items.size(), texts.items.size());
    for (size_t s = 0; s < rows.items.size(); ++s) {
        SCOPED_TRACE("row " + std::to_string(s));
        const Json &row = rows.items[s];
        std::vector<int> labels;
        std::vector<std::string> amounts;
        for (const Json &l : row["positions"].items) {
            ASSERT_EQ(l.kind, Json::Number);
            labels.push_back(std::stoi(l.text));
            // These two range checks must come before the lookup below, which uses the label as an
            // index into texts.items.
            ASSERT_GE(labels.back(), 1);
            ASSERT_LE(static_cast<size_t>(labels.back()), texts.items.size());
            // Labels count from 1 and the array from 0, so label 6 reads items[5], which is "40"
            // in the worked call.
            amounts.push_back(texts.items[static_cast<size_t>(labels.back() - 1)].text);
        }
        ASSERT_EQ(row["amounts"].items.size(), labels.size()) << "one amount per position";
        if (s >= expected.size()) {
            EXPECT_TRUE(labels.empty());
            EXPECT_EQ(row["total"].kind, Json::Null) << "an empty row has no total";
            EXPECT_EQ(row["below_target"].kind, Json::Null);
            EXPECT_EQ(row["total_text"].text, "");
            EXPECT_EQ(row["empty_reason"].kind, Json::String);
            EXPECT_NE(row["empty_reason"].text, "");
            continue;
        }
        const ExpectedRow &e = expected[s];
        EXPECT_EQ(labels, e.labels);
        EXPECT_EQ(amounts, e.amounts);
        EXPECT_EQ(row["empty_reason"].kind, Json::Null);
        const float total = numberOf(row, "total");
        // Comparing bits is stricter than ==: a total of -0 would not pass for 0. It also lets
        // infinities be checked in the same way as ordinary numbers.
        EXPECT_EQ(bitsOf(total), bitsOf(e.total))
            << "total " << hexAndDecimal(total) << ", expected " << hexAndDecimal(e.total);
        const float below = numberOf(row, "below_target");
        EXPECT_EQ(bitsOf(below), bitsOf(e.below))
            << "below " << hexAndDecimal(below) << ", expected " << hexAndDecimal(e.below);
    }
}

// Splits on white space and treats a run of blanks as one separator, so comparisons of table lines
// do not depend on column widths.
std::vector<std::string> tokens(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> t;
    std::string w;
    while (in >> w) {
        t.push_back(w);
    }
    return t;
}

// getline drops the newline and yields no extra empty line after a final one: "a\nb\n" gives two
// lines. A carriage return would stay in the line.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

// The built-in example: it says so, and the table shows the worked call's
// five rows with the positions, the amounts as typed, total and distance.
TEST(Cli, NoArgumentsRunsTheWorkedExampleAsATable)
{
    const CliRun run = runCli({});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Built-in example"), std::string::npos) << run.out;

    // Each entry is a table line as tokens: row number, positions, amounts joined by "+", total,
    // distance below the target. The first reads as row 1, positions 2 and 6, 10 + 40, total 50,
    // distance 0.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "2", "6", "10", "+", "40", "50", "0"},
        {"2", "5", "6", "8", "+", "40", "48", "2"},
        {"3", "1", "2", "5", "30", "+", "10", "+", "8", "48", "2"},
        {"4", "2", "3", "4", "10", "+", "25", "+", "12.5", "47.5", "2.5"},
        {"5", "3", "4", "5", "25", "+", "12.5", "+", "8", "45.5", "4.5"},
    };
    std::vector<std::vector<std::string>> rows;
    for (const std::string &line : lines(run.out)) {
        const std::vector<std::string> t = tokens(line);
        // Picks out the table's rows by their first token, a single digit from 1 to 5. Title and
        // header lines are passed over, so their wording can change without breaking this
        // comparison.
        if (!t.empty() && t[0].size() == 1 && t[0][0] >= '1' && t[0][0] <= '5') {
            rows.push_back(t);
        }
    }
    EXPECT_EQ(rows, expected) << run.out;
}

// Same call three ways: JSON must parse, carry the rows, and not depend on
// whether the amounts came from the arguments or from standard input.
TEST(Cli, JsonFromExampleArgumentsAndStandardInputAgree)
{
    const CliRun example = runCli({"--json", "--example"});
    const CliRun args = runCli({"--json", "--target", "50", "30", "10", "25", "12.5", "8", "40"});
    // Blank lines, surrounding blanks and DOS line ends are tolerated.
    const CliRun input = runCli({"--target=50", "--json"}, "30\n10\r\n\n  25\t\n12.5\n8\n40");
    for (const CliRun *run : {&example, &args, &input}) {
        ASSERT_EQ(run->status, 0) << run->err;
        EXPECT_EQ(run->err, "");
        const Json doc = parseJsonOrFail(run->out);
        // Number fields keep their text, so this also requires the target to be printed as 50 and
        // not as 50.0 or 5e1.
        EXPECT_EQ(doc["target"].text, "50");
        EXPECT_EQ(doc["target_text"].text, "50");
        EXPECT_EQ(doc["amounts"].items.size(), 6u);
        // The largest amount, 40, fits below 50 alone, but the two largest, 40 + 30, do not.
        EXPECT_EQ(doc["min_count"].text, "1");
        // The three smallest amounts, 8 + 10 + 12.5, make 30.5. Adding the next one, 25, gives
        // 55.5, which is over the target.
        EXPECT_EQ(doc["max_count"].text, "3");
        expectJsonRows(doc, workedRows());
    }
    // Compares the complete output, so differences outside the fields checked above are caught as
    // well.
    EXPECT_EQ(example.out, args.out) << "the example is the same call as typing it";
    EXPECT_EQ(args.out, input.out);
}

// Inputs that a user may reasonably type and that must be taken as given.
struct AcceptedCase {
    const char *why;
    std::vector<std::string> args;
    std::vector<ExpectedRow> rows;
};

TEST(Cli, AcceptsNumbersAndOptionFormsAUserTypes)
{
    const float inf = selection_cases::kInf;
    const float minSub = selection_cases::kMinSubnormal;
    // Where several rows reach the same total, the expected order is fixed too: in the last case
    // five combinations of three ones all make 3, and they must come out in the order listed.
    const std::vector<AcceptedCase> cases = {
        {"negative amounts are not options; target 0 via --target=",
         {"--json", "--target=0", "10", "-10"}, {{{1, 2}, {"10", "-10"}, 0, 0}}},
        {"-- ends the options; options may follow amounts",
         {"5", "--json", "-t", "8", "--", "-3"}, {{{1, 2}, {"5", "-3"}, 2, 6}}},
        {"amounts shown as typed, not reformatted",
         {"--json", "--target", "1e1", "1e1", "+2.50"},
         {{{1}, {"1e1"}, 10, 0}, {{2}, {"+2.50"}, 2.5f, 7.5f}}},
        {"hex floats and the largest float are in range (0.5 vanishes beside it)",
         {"--json", "--target", "3.4028235e38", "0x1p-1", "3.4028235e38"},
         {{{1, 2}, {"0x1p-1", "3.4028235e38"}, 3.4028235e38f, 0}}},
        {"a subnormal amount is an amount, not 0",
         {"--json", "--target", "1e-45", "1e-45"}, {{{1}, {"1e-45"}, minSub, 0}}},
        {"infinite amounts and target are legal items",
         {"--json", "--target", "inf", "-inf", "1"}, {{{1, 2}, {"-inf", "1"}, -inf, inf}}},
        {"exactly 32 amounts: the target is not mistaken for a 33rd",
         [] {
             // The options come first, then SUBSETPICK_MAX_ITEMS ones, which fills the list
             // completely.
             std::vector<std::string> a = {"--json", "--target", "3"};
             for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
                 a.push_back("1");
             }
             return a;
         }(),
         {{{1, 2, 5}, {"1", "1", "1"}, 3, 0},
          {{2, 3, 4}, {"1", "1", "1"}, 3, 0},
          {{1, 3, 4}, {"1", "1", "1"}, 3, 0},
          {{1, 2, 4}, {"1", "1", "1"}, 3, 0},
          {{1, 2, 3}, {"1", "1", "1"}, 3, 0}}},
    };
    for (const AcceptedCase &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + describe(c.args, ""));
        const CliRun run = runCli(c.args);
        // A failed ASSERT ends the whole test, so the cases after this one are not run.
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string &line : lines(run.err)) {
            // Notes are allowed here because some cases use numbers that float cannot hold
            // exactly, such as 1e-45. rfind with position 0 tries the start of the line alone,
            // which makes this a "starts with" test.
            EXPECT_EQ(line.rfind("subsetpick-cli: note: ", 0), 0u) << "only notes: " << line;
        }
        expectJsonRows(parseJsonOrFail(run.out), c.rows);
    }
}

TEST(Cli, HelpGoesToStandardOutputWithStatusZero)
{
    for (const char *flag : {"--help", "-h"}) {
        // The flag sits inside an otherwise complete call, so this also shows that help wins over
        // computing a result.
        const CliRun run = runCli({"--target", "5", flag, "1"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("usage: subsetpick-cli"), std::string::npos) << run.out;
    }
}

struct RefusedCase {
    const char *why;
    std::vector<std::string> args;
    std::string input;
    std::string named;  // must appear in the message
};

// Fills the list to its limit, so that the argument put last is the first one too many and is the
// one the message has to name.
std::vector<std::string> thirtyTwoOnesThen(const std::string &last)
{
    std::vector<std::string> a = {"--target", "5"};
    for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        a.push_back("1");
    }
    a.push_back(last);
    return a;
}

std::string linesOfOnes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "1\n";
    }
    return text;
}

// Every refusal: status 2, nothing on standard output, one line on standard
// error naming what was wrong.
TEST(Cli, RefusesBadInputWithStatusTwoAndOneNamingLine)
{
    // The named text is kept short on purpose in its scope: it pins the offending word, line or
    // topic, while the rest of the message may be reworded. Words from the command line are
    // expected inside single quotes, which makes an empty argument show as ''.
    const std::vector<RefusedCase> cases = {
        {"amount not a number", {"--target", "5", "1", "abc"}, "", "'abc'"},
        {"trailing junk after a number", {"--target", "5", "12.5x"}, "", "'12.5x'"},
        {"leading blank in an argument", {"--target", "5", " 5"}, "", "' 5'"},
        {"empty argument", {"--target", "5", "1", ""}, "", "''"},
        {"zero would end the list", {"--target", "5", "1", "0"}, "", "'0'"},
        {"negative zero would end the list", {"--target", "5", "-0.0"}, "", "'-0.0'"},
        {"rounds to zero in single precision", {"--target", "5", "1e-50"}, "", "'1e-50'"},
        {"NaN would end the list", {"--target", "5", "nan"}, "", "'nan'"},
        {"negative NaN is still NaN", {"--target", "5", "2", "-nan"}, "", "'-nan'"},
        {"finite text beyond float range", {"--target", "5", "1e39"}, "", "'1e39'"},
        {"negative overflow", {"--target", "5", "-3.5e38"}, "", "'-3.5e38'"},
        {"33rd amount on the command line", thirtyTwoOnesThen("7"), "", "'7'"},
        {"missing target", {"1", "2"}, "", "target"},
        {"--target without its value", {"1", "--target"}, "", "'--target'"},
        {"target not a number", {"--target", "fifty", "1"}, "", "'fifty'"},
        {"empty --target= value", {"--target=", "1"}, "", "''"},
        {"target beyond float range", {"--target", "1e40", "1"}, "", "'1e40'"},
        {"target given twice", {"-t", "5", "--target=6", "1"}, "", "'6'"},
        {"unknown long option", {"--target", "5", "--frobnicate", "1"}, "", "'--frobnicate'"},
        {"unknown short option", {"-x", "--target", "5", "1"}, "", "'-x'"},
        {"after --, an option-like word is a bad amount", {"--target", "5", "--", "--json"}, "",
         "'--json'"},
        {"--example with amounts", {"--example", "5"}, "", "'5'"},
        {"bad line on standard input", {"--target", "5"}, "1\nabc\n", "line 2"},
        {"zero on standard input", {"--target", "5"}, "1\n0\n", "'0'"},
        {"33 lines on standard input", {"--target", "5"}, linesOfOnes(33), "line 33"},
        {"no amounts anywhere", {"--target", "5"}, "\n\n", "amounts"},
        {"only comments on standard input", {"--target", "5"}, "# none\n", "no amounts"},
        {"byte-order mark past the start is shown, not hidden", {"--target", "5"},
         "1\n\xEF\xBB\xBF" "2\n", "'\\xEF\\xBB\\xBF2' on line 2"},
        {"a decimal comma gets a hint", {"--target", "5", "12,5"}, "", "with a point"},
        {"33rd amount on one line of standard input", {"--target", "5"},
         std::string(66, ' ').replace(0, 66, [] {
             std::string t;
             for (int i = 0; i < SUBSETPICK_MAX_ITEMS + 1; ++i) {
                 t += "1;";
             }
             return t;
         }()), "line 1"},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + describe(c.args, c.input));
        const CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Must stay ahead of the next check, where size() - 1 would wrap round for an empty
        // string.
        ASSERT_FALSE(run.err.empty());
        // The first newline has to be the last character, which means exactly one finished line.
        // Without a newline find() returns npos, and that fails as well.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

// The table's header states the size bounds, and an empty row says why it
// is empty, for each reason the rules give.
struct TableCase {
    const char *why;
    std::vector<std::string> args;
    std::vector<std::string> shown;  // each must appear in standard output
};

TEST(Cli, TableStatesTheBoundsAndWhyARowIsEmpty)
{
    // Amounts appear as typed but totals as computed in float. Near 1000000 neighbouring floats
    // are 0.0625 apart, so 999999.99 is held as 1000000: the row shows the typed text beside the
    // total 1000000.
    const std::vector<TableCase> cases = {
        {"the worked call: bounds 1 and 3", {"--example"},
         {"target 50, 6 amounts; combinations of 1 to 3 amounts\n"}},
        {"all three amounts fit from both ends: only the full combination",
         {"--target", "50", "20", "20", "-30"},
         {"combinations of exactly 3 amounts\n", "20 + 20 + -30", "(none: only 1 combination was accepted)"}},
        {"a negative target accepts nothing", {"--target", "-10", "-3", "-4", "-5", "-8", "2"},
         {"(none: a negative target accepts nothing)"}},
        {"smallest amount alone over the target", {"--target", "5", "7", "9"},
         {"no size of combination is allowed (at least 1, at most 0 amounts)",
          "(none: the smallest amount alone exceeds the target)"}},
        {"within the bounds but every total below 0 or over", {"--target", "5", "-10", "6"},
         {"combinations of 1 to 2 amounts\n",
          "(none: every combination of 1 to 2 amounts is over the target or below 0)"}},
        {"a single amount that fits", {"--target", "5", "4"},
         {"target 5, 1 amount; combinations of exactly 1 amount\n",
          "(none: only 1 combination was accepted)"}},
        {"totals in plain decimal, never exponent form",
         {"--target", "1000000.01", "999999.99", "0.02"},
         {"  999999.99  ", "  1000000  ", "(none: only 2 combinations were accepted)"}},
        {"a huge total is written out in full", {"--target", "inf", "1e30"},
         {"1000000015047466219876688855040", "inf"}},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + describe(c.args, ""));
        const CliRun run = runCli(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string &text : c.shown) {
            EXPECT_NE(run.out.find(text), std::string::npos) << "missing '" << text << "' in\n" << run.out;
        }
        // Numbers from the program's own formatting must be written out, so the exponent mark of a
        // large number may not appear anywhere in the table.
        EXPECT_EQ(run.out.find("e+"), std::string::npos) << run.out;
        for (const std::string &line : lines(run.out)) {
            // The test for an empty line comes first because back() must not be called on an empty
            // string.
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "blank at the end of '" << line << "'";
        }
    }
}

// A note on standard error for each number that single precision holds as
// another value; nothing for numbers held exactly, however they are written.
struct NoteCase {
    const char *why;
    std::vector<std::string> args;
    std::string notes;  // standard error, exactly
};

TEST(Cli, NotesEveryNumberThatSinglePrecisionChanges)
{
    // The fixed start and end of a note; the cases supply the middle, so a change of wording is
    // made here once.
    const std::string pre = "subsetpick-cli: note: ";
    const std::string post = " in single precision\n";
    // The expected text is the whole of standard error, so the order counts: the target's note
    // first, then the amounts in the order typed. 16777217 is 2^24 + 1 and lies halfway between
    // two floats; rounding to even gives 16777216. 0.100000001 and 0.1 round to the same float, so
    // their notes show the same held value.
    const std::vector<NoteCase> cases = {
        {"exact: integers, halves, trailing zeros, exponents, signs",
         {"--target", "+50.000", "30", "12.5", "1.50", "0012.5e0", "125e-1", "-2.5", "0x1p-4", "inf"}, ""},
        {"exact: a target of 0 or -0 however written", {"--target", "-0.0e5", "1"}, ""},
        {"the money example: target and both amounts move",
         {"--target", "1000000.01", "999999.99", "0.02"},
         pre + "target 1000000.01 is held as 1000000" + post + pre +
             "amount 999999.99 is held as 1000000" + post + pre +
             "amount 0.02 is held as 0.0199999995529651641845703125" + post},
        {"a cent amount is shown exactly as held", {"--target", "50", "19.99"},
         pre + "amount 19.99 is held as 19.9899997711181640625" + post},
        {"an integer beyond 2^24 moves to an even neighbour", {"--target", "50", "16777217"},
         pre + "amount 16777217 is held as 16777216" + post},
        {"a subnormal's exact value is too long to show", {"--target", "1", "1e-45"},
         pre + "amount 1e-45 is held as about 1.40129846e-45" + post},
        {"one note for an amount typed twice", {"--target", "1", "0.1", "0.1"},
         pre + "amount 0.1 is held as 0.100000001490116119384765625" + post},
        {"the largest float in full", {"--target", "inf", "3.4028235e38"},
         pre + "amount 3.4028235e38 is held as 340282346638528859811704183484516925440" + post},
        {"a target that underflows to 0", {"--target", "1e-50", "1"},
         pre + "target 1e-50 is held as 0" + post},
        {"digits beyond single precision, though close", {"--target", "50", "0.100000001"},
         pre + "amount 0.100000001 is held as 0.100000001490116119384765625" + post},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + describe(c.args, ""));
        const CliRun run = runCli(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        // An exact comparison, so an extra note fails the case just as a missing one does.
        EXPECT_EQ(run.err, c.notes);
        EXPECT_NE(run.out, "");
    }
}

// What a user saves from a spreadsheet or types: the same amounts however
// they are laid out give the same output as on the command line.
struct InputCase {
    const char *why;
    std::string input;
};

TEST(Cli, StandardInputLayoutsGiveTheSameResultAsArguments)
{
    // The run that the other layouts are measured against. It gets its amounts as arguments, so
    // its output does not depend on how standard input is split.
    const CliRun args = runCli({"--target", "50", "30", "10", "25", "12.5", "8", "40"});
    ASSERT_EQ(args.status, 0) << args.err;
    // The byte-order mark is a separate literal because a hex escape takes in as many hex digits
    // as follow: written in one piece, \xBF would swallow the 30 after it.
    const std::vector<InputCase> cases = {
        {"one a line", "30\n10\n25\n12.5\n8\n40\n"},
        {"all on one line", "30 10 25 12.5 8 40"},
        {"semicolons, as a spreadsheet exports them", "30;10;25;12.5;8;40\r\n"},
        {"tabs and blanks mixed, DOS line ends", "30\t10 \r\n25\t 12.5\r\n8 40\r\n"},
        {"UTF-8 byte-order mark from a Windows editor", "\xEF\xBB\xBF" "30 10 25\n12.5 8 40\n"},
        {"comment lines and comments after amounts", "# March\n30 10 # rent\n\n#\n25 12.5 8 40 #\n"},
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.why);
        // Giving a target but no amounts is what makes the program turn to standard input.
        const CliRun run = runCli({"--target", "50"}, c.input);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no prompt when standard input is not a terminal";
        EXPECT_EQ(run.out, args.out);
    }
}

// With standard input a terminal the CLI says it is waiting for amounts,
// on standard error, so standard output stays the result alone.
TEST(Cli, PromptsOnStandardErrorWhenStandardInputIsATerminal)
{
    int master = -1;
    int slave = -1;
    // Opens a pseudo-terminal pair. The slave end becomes the child's standard input and counts as
    // a terminal there; the test types into the master end.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Files rather than pipes, because the output is read after the child has ended: a full pipe
    // would block the child while the parent waits for it.
    FILE *out = std::tmpfile();
    FILE *err = std::tmpfile();
    ASSERT_TRUE(out && err);
    std::string program = SUBSETPICK_CLI_PATH;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        // The child has no use for the typing end, and must not keep its own terminal's master
        // open.
        close(master);
        // The argument list is variadic and ends at a null pointer. The cast gives that pointer
        // the char * type that execl expects.
        execl(program.c_str(), program.c_str(), "--target", "5", static_cast<char *>(nullptr));
        // Reached if the program could not be started. _exit skips exit handlers and stdio
        // flushing, which belong to the parent's test run; status 127 then fails the check on the
        // exit status.
        _exit(127);
    }
    // The parent keeps just the master, leaving the slave end to the child.
    close(slave);
    // Typed: two amounts, Enter, then the end-of-input key.
    const char typed[] = "2 3\n\x04";
    // Sends five bytes, without the literal's closing NUL. Enter hands over the line "2 3", and
    // Ctrl-D on an empty line then reads as end of input. The terminal holds typed text until it
    // is read, so there is no need to wait for the prompt.
    ASSERT_EQ(write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
    int wstatus = 0;
    // The master has to stay open until the child has ended, since closing it hangs up the child's
    // terminal.
    waitpid(pid, &wstatus, 0);
    close(master);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a child
    // ended by a signal fails here.
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    const std::string errText = readAll(err);
    EXPECT_EQ(errText,
              "subsetpick-cli: type the amounts (blanks, tabs or ';' between them), then Ctrl-D\n");
    EXPECT_NE(readAll(out).find("2 + 3"), std::string::npos);
    std::fclose(out);
    std::fclose(err);
}

#if defined(SUBSETPICK_README_PATH)
// Reads a file in binary mode, so its bytes are compared unchanged. If it cannot be opened, the
// failure is recorded and the caller goes on with an empty text.
std::string fileText(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot read " << path;
        return "";
    }
    const std::string text = readAll(f);
    std::fclose(f);
    return text;
}

// A "$ command" line inside a code block of the documentation, and the
// lines after it up to the end of the block: what the command prints.
struct Sample {
    // Counted from 1, so the trace can point to the place in the document.
    int line;
    std::string command;
    std::string printed;
};

// Walks the text once with two pieces of state: whether the line is inside a code block, and which
// sample is collecting output. A "$ " line starts a new sample and so ends the one before it;
// output lines ahead of the first command in a block are ignored.
std::vector<Sample> samplesIn(const std::string &text)
{
    std::vector<Sample> samples;
    bool inBlock = false;
    Sample *open = nullptr;
    int number = 0;
    for (const std::string &line : lines(text)) {
        ++number;
        // Matches opening fences with a language name as well as plain ones. Either kind flips the
        // state and ends the current sample, so output cannot run on into the next block.
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            open = nullptr;
        } else if (inBlock && line.rfind("$ ", 0) == 0) {
            samples.push_back({number, line.substr(2), ""});
            // The pointer refers into the vector, and push_back may move the elements. It stays
            // usable because it is set again right after the one place that adds a sample.
            open = &samples.back();
        } else if (open) {
            // lines() removed the newline; putting it back lets the text be compared with the
            // program's output as a whole.
            open->printed += line + "\n";
        }
    }
    return samples;
}

// The documentation's samples are what the programs print, character for
// character: standard error first (the notes come before the table), then
// standard output.  A sample that drifts from the program misleads users.
TEST(Cli, DocumentationSamplesAreWhatTheProgramsPrint)
{
    for (const char *path : {SUBSETPICK_README_PATH, SUBSETPICK_RULES_PATH}) {
        const std::vector<Sample> samples = samplesIn(fileText(path));
        // Without this, a document whose samples are no longer recognised would pass with nothing
        // compared.
        EXPECT_GE(samples.size(), 2u) << path << " lost its samples";
        for (const Sample &sample : samples) {
            SCOPED_TRACE(std::string(path) + ":" + std::to_string(sample.line) + ": $ " +
                         sample.command);
            // The command is split at blanks and not by a shell, so quotes, pipes and redirections
            // in a sample would reach the program as plain arguments.
            std::vector<std::string> args = tokens(sample.command);
            const std::string program = args.front();
            args.erase(args.begin());
            CliRun run;
            if (program == "subsetpick-cli") {
                run = runCli(args);
            } else if (program == "./example" && args.empty()) {
                run = runProgram(SUBSETPICK_C_EXAMPLE_PATH, {}, "");
            } else {
                // A command of another kind is reported, not skipped, so a new sample needs a
                // branch here before it can pass.
                ADD_FAILURE() << "no program for this sample";
                continue;
            }
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err + run.out, sample.printed);
        }
    }
}

// Every key the JSON output holds is explained in the README's table of
// keys, so that a script writer never meets an undocumented field.
TEST(Cli, EveryJsonKeyIsDocumented)
{
    std::string table;
    for (const std::string &line : lines(fileText(SUBSETPICK_README_PATH))) {
        // Keeps the table lines whose first cell starts with a backquote; a key mentioned
        // elsewhere in the README does not count as documented.
        if (line.rfind("| `", 0) == 0) {
            table += line + "\n";
        }
    }
    // One run with a filled and an empty row.
    const CliRun run = runCli({"--json", "--target", "6", "2", "4", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json doc = parseJsonOrFail(run.out);
    std::vector<std::string> keys;
    for (const auto &member : doc.members) {
        keys.push_back(member.first);
    }
    // Row keys are collected from filled and empty rows alike. The same key turns up once for each
    // row that has it, which merely repeats a check.
    for (const Json &row : doc["rows"].items) {
        for (const auto &member : row.members) {
            keys.push_back(member.first);
        }
    }
    // Makes sure there is something to check: with no keys the loop below would pass without
    // testing anything.
    ASSERT_GT(keys.size(), 10u);
    for (const std::string &key : keys) {
        // The backquotes make this a match on the whole key, so `total_text` does not count as an
        // entry for `total`.
        EXPECT_NE(table.find("`" + key + "`"), std::string::npos) << "undocumented JSON key " << key;
    }
}

// The C code in the README is the example program, from its first line of
// code on, so that what it shows compiles and prints the sample above.
TEST(Cli, ReadmeShowsTheCExampleAsItIs)
{
    const std::string readme = fileText(SUBSETPICK_README_PATH);
    const std::string source = fileText(SUBSETPICK_C_EXAMPLE_SOURCE);
    // The README leaves out whatever stands before this include in the source, so the comparison
    // starts here. The include must stay in the example in exactly this form.
    const std::string first = "#include <stdio.h>\n";
    const size_t code = source.find(first);
    // Must be fatal: substr() with npos would throw an exception.
    ASSERT_NE(code, std::string::npos);
    // Takes the source to its very end. Its last line has to end in a newline, so that the closing
    // fence stands on a line of its own as it does in the README.
    const std::string block = "```c\n" + source.substr(code) + "```\n";
    EXPECT_NE(readme.find(block), std::string::npos)
        << "README's C block differs from " << SUBSETPICK_C_EXAMPLE_SOURCE;
}
#endif

}  // namespace
