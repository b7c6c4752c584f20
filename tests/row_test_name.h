// GoogleTest names for the rows of a table: the row's index, then its
// reason with everything but letters and digits as '_' (GoogleTest takes
// no other characters), cut at 60 so that test lists stay readable.  The
// index keeps names unique whatever the cut.
#ifndef SUBSETPICK_ROW_TEST_NAME_H
#define SUBSETPICK_ROW_TEST_NAME_H

#include <cstddef>
#include <string>

inline std::string rowTestName(size_t index, const char *why)
{
    std::string name;
    for (const char *p = why; *p && name.size() < 60; ++p) {
        const char ch = *p;
        name += ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) ? ch : '_';
    }
    return std::to_string(index) + "_" + name;
}

#endif
