// Failure reporting for the test programs that run without GoogleTest (the
// Windows hosts under Wine, the cross runner under qemu-user and node):
// every failure is counted, the first twenty are printed, and the program's
// exit status comes from the count.
#ifndef SUBSETPICK_TESTS_HOST_FAILURES_H
#define SUBSETPICK_TESTS_HOST_FAILURES_H

#include <cstdio>
#include <string>

namespace host_failures {

inline int count = 0;

inline void fail(const std::string &what)
{
    ++count;
    if (count <= 20) {
        std::printf("FAIL: %s\n", what.c_str());
    } else if (count == 21) {
        std::printf("FAIL: (further failures not shown)\n");
    }
}

inline void check(bool ok, const std::string &what)
{
    if (!ok) {
        fail(what);
    }
}

}  // namespace host_failures

#endif
