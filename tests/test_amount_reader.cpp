// How text from a file or a terminal is split into amount tokens.
#include "amount_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::pair<std::string, long>>;

Tokens read(const std::string &text, std::size_t stopAfter = 100)
{
    std::istringstream in(text);
    Tokens out;
    for (const amount_reader::AmountToken &t : amount_reader::readTokens(in, stopAfter)) {
        out.emplace_back(t.text, t.line);
    }
    return out;
}

struct SplitCase {
    const char *why;
    std::string text;
    Tokens expected;
};

TEST(AmountReader, SplitsLinesIntoTokensWithTheirLineNumbers)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<SplitCase> cases = {
        {"one a line, no final newline", "1\n2", {{"1", 1}, {"2", 2}}},
        {"blanks, tabs and semicolons all separate", "1 2\t3;4 ; ;5",
         {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}}},
        {"DOS line ends and blank lines", "1\r\n\r\n\n 2 \r\n", {{"1", 1}, {"2", 4}}},
        {"a comment line and a comment after an amount", "# invoices\n12.5 # March\n3",
         {{"12.5", 2}, {"3", 3}}},
        {"a comment glued to a token ends it", "7#x 8", {{"7", 1}}},
        {"byte-order mark at the start is dropped", bom + "10\n20", {{"10", 1}, {"20", 2}}},
        {"byte-order mark alone on the first line", bom + "\n5", {{"5", 2}}},
        {"byte-order mark later is kept, so it is refused", "1\n" + bom + "2",
         {{"1", 1}, {bom + "2", 2}}},
        {"commas do not separate: 12,5 stays whole", "12,5 3", {{"12,5", 1}, {"3", 1}}},
        {"tokens are kept as written", "+2.50 -inf 0x1p-4", {{"+2.50", 1}, {"-inf", 1}, {"0x1p-4", 1}}},
        {"nothing at all", "", {}},
        {"only separators and comments", " ;\t\n#\n; # ;\n", {}},
    };
    for (const SplitCase &c : cases) {
        EXPECT_EQ(read(c.text), c.expected) << c.why;
    }
}

// A tool that takes N amounts asks for N + 1 so that it can name the one
// too many; the rest of a long input is not read.
TEST(AmountReader, StopsOnceEnoughTokensAreHeld)
{
    EXPECT_EQ(read("1 2\n3 4\n5", 3), (Tokens{{"1", 1}, {"2", 1}, {"3", 2}}));
    EXPECT_EQ(read("1\n2\n3", 0), Tokens{});
}

}  // namespace
