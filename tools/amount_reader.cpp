/*
 * Cuts a stream into tokens tagged with their line, and helps a tool talk to whoever typed them. A
 * tool prompts first, because readTokens then blocks on the stream, and passes a token it rejects
 * through quoted before showing it. No state is kept between calls; only the stream's position
 * moves on.
 */
#include "amount_reader.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace amount_reader {

namespace {

bool isSeparator(char c)
{
    // The newline is absent because getline has already taken it off.
    return c == ' ' || c == '\t' || c == ';' || c == '\r' || c == '\f' || c == '\v';
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

std::vector<AmountToken> readTokens(std::istream &in, std::size_t stopAfter)
{
    std::vector<AmountToken> tokens;
    std::string line;
    long lineNumber = 0;
    while (tokens.size() < stopAfter && std::getline(in, line)) {
        ++lineNumber;
        if (lineNumber == 1 && line.compare(0, 3, kByteOrderMark) == 0) {
            line.erase(0, 3);
        }
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::size_t pos = 0;
        // The limit is tested again here because one line can hold many tokens: "1 2 3" with a
        // limit of 2 stops after "2".
        while (tokens.size() < stopAfter) {
            while (pos < line.size() && isSeparator(line[pos])) {
                ++pos;
            }
            if (pos == line.size()) {
                break;
            }
            const std::size_t start = pos;
            while (pos < line.size() && !isSeparator(line[pos])) {
                ++pos;
            }
            tokens.push_back({line.substr(start, pos - start), lineNumber});
        }
    }
    return tokens;
}

bool standardInputIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

void promptIfTerminal(const std::string &line)
{
    if (standardInputIsTerminal()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

const char *endOfInputKey()
{
#ifdef _WIN32
    return "Ctrl-Z then Enter";
#else
    return "Ctrl-D";
#endif
}

std::string quoted(const std::string &text)
{
    std::string out = "'";
    // Unsigned, so that a byte such as 0xEF compares as 239 and prints as \xEF; as a negative char
    // it would be sign-extended to more digits.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

}  // namespace amount_reader
