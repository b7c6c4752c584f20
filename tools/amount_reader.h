// Reading amounts typed or saved as text, for the command-line tools.
//
// The reader only splits the text into tokens and remembers the line each
// came from; turning a token into a number, and refusing it, is the
// caller's business, so that every tool applies its own rules and names the
// line in its own words.
#ifndef SUBSETPICK_TOOLS_AMOUNT_READER_H
#define SUBSETPICK_TOOLS_AMOUNT_READER_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace amount_reader {

struct AmountToken {
    std::string text;  // exactly as written, separators removed
    long line;         // 1-based line number in the input
};

// Splits the whole input into tokens.
//  - A UTF-8 byte-order mark at the very start is skipped (Windows tools
//    write one); anywhere else it is part of a token, and so gets refused.
//  - Blanks, tabs, semicolons and the carriage return of a DOS line end
//    separate tokens, so "10; 20\t30" holds three.  Commas do not: in many
//    locales they are the decimal separator, and splitting "12,5" into two
//    amounts would silently change what the user meant.
//  - '#' starts a comment that runs to the end of its line.
// Reading stops once `stopAfter` tokens are held, so a caller that allows
// N amounts passes N + 1 and can name the first one too many without
// reading an endless input to its end.
std::vector<AmountToken> readTokens(std::istream &in, std::size_t stopAfter);

// True when standard input is an interactive terminal rather than a file
// or a pipe.
bool standardInputIsTerminal();

// Writes `line` and a newline to standard error when standard input is a
// terminal, so that a user who started the tool without amounts sees that
// it is waiting for them; files and pipes get no prompt.
void promptIfTerminal(const std::string &line);

// The key that ends typed input on this system, for prompts.
const char *endOfInputKey();

// A token in single quotes for a refusal, with bytes that a terminal would
// not show (a byte-order mark in the middle of a file, a stray control
// character) written as \xHH so that the user can see what was refused.
std::string quoted(const std::string &text);

}  // namespace amount_reader

#endif  // SUBSETPICK_TOOLS_AMOUNT_READER_H
