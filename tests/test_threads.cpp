// Sixteen threads call the routine at the same time, each on its own arrays:
// every result equals the one a single thread gets.
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

// A few calls that take long enough (a full walk of 2^16 to 2^18 words) for
// the threads to overlap; the worked cases alone finish in microseconds.
std::vector<SelectionCase> longerCases()
{
    std::vector<SelectionCase> cases;
    const int sizes[] = {16, 17, 18};
    for (int n : sizes) {
        SelectionCase c{"distinct values, no early stop", {}, 0, {}, {}};
        for (int i = 0; i < n; ++i) {
            c.items.push_back(static_cast<float>((i * 7) % n + 1) + 0.25f);
        }
        c.items.push_back(0.0f);
        c.target = static_cast<float>(n) * 2.0f + 0.1f;
        cases.push_back(c);
    }
    return cases;
}

// All threads start together, so the calls really overlap.
class StartLine {
public:
    explicit StartLine(int count) : waiting_(count) {}
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) {
            go_.notify_all();
        } else {
            go_.wait(lock, [this] { return waiting_ == 0; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable go_;
    int waiting_;
};

TEST(Threads, SixteenAtOnceMatchOneAtATime)
{
    std::vector<SelectionCase> cases = selection_cases::allCases();
    for (const SelectionCase &c : longerCases()) {
        cases.push_back(c);
    }
    std::vector<CallOutcome> single;
    for (const SelectionCase &c : cases) {
        single.push_back(selection_cases::runCase(library, c));
    }

    constexpr int kThreads = 16;
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Each thread works through the table from its own starting point,
        // so at any moment different threads are on different cases.
        std::vector<std::string> failures(kThreads);
        StartLine start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arriveAndWait();
                const size_t n = cases.size();
                for (size_t k = 0; k < n; ++k) {
                    const size_t i = (static_cast<size_t>(t) * 5 + static_cast<size_t>(round) + k) % n;
                    const CallOutcome got = selection_cases::runCase(library, cases[i]);
                    const std::string diff = selection_cases::outcomeDifferences(single[i], got);
                    if (!diff.empty()) {
                        failures[static_cast<size_t>(t)] += std::string(cases[i].why) + ":\n" + diff;
                    }
                }
            });
        }
        for (std::thread &th : threads) {
            th.join();
        }
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ("", failures[static_cast<size_t>(t)]) << "round " << round << ", thread " << t;
        }
    }
}

}  // namespace
