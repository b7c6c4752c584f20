// Sixteen threads call the routine at the same time, each on its own arrays:
// every result equals the one a single thread gets.  The calls must really
// overlap for that to mean anything, so the threads start together and
// some inputs keep the fast search busy for a while; the overlap is
// measured and asserted.  However fast the search gets, each thread keeps
// calling for a fixed window after the start, so all sixteen are inside
// their calls together (on two cores, paused by the scheduler mid-call).
#include "input_kinds.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using selection_cases::CallOutcome;
using Clock = std::chrono::steady_clock;

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

struct Input {
    std::string why;
    ItemBlock block;
};

// The worked cases, which finish in microseconds, and 32-item inputs of the
// kinds the fast search takes longest over (its tables filled, many high
// parts to visit): each of those calls lasts long enough for the others to
// run into it.
std::vector<Input> inputs()
{
    std::vector<Input> all;
    for (const selection_cases::SelectionCase &c : selection_cases::allCases()) {
        all.push_back({c.why, selection_cases::blockFor(c)});
    }
    const input_kinds::Kind busy[] = {input_kinds::Kind::Tenths, input_kinds::Kind::MixedSigns,
                                      input_kinds::Kind::NoneWithinTolerance};
    for (input_kinds::Kind kind : busy) {
        // The benchmark's seed for these inputs, so that its timings say
        // how long these calls take.
        input_kinds::Rng rng(input_kinds::streamSeed(0xBE7C4ull, 32u * 64u + static_cast<uint64_t>(kind)));
        all.push_back({std::string(input_kinds::kindName(kind)) + " at 32 items",
                       input_kinds::makeBlock(kind, 32, rng)});
    }
    return all;
}

// All threads start together.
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

struct Span {
    Clock::time_point start, end;
};

// The most calls in flight at one moment, over every thread's spans.
int mostAtOnce(const std::vector<std::vector<Span>> &spans)
{
    std::vector<std::pair<Clock::time_point, int>> events;
    for (const auto &thread : spans) {
        for (const Span &s : thread) {
            events.push_back({s.start, +1});
            events.push_back({s.end, -1});
        }
    }
    // At equal times an end comes before a start: touching is not overlapping.
    std::sort(events.begin(), events.end());
    int now = 0, most = 0;
    for (const auto &e : events) {
        now += e.second;
        most = std::max(most, now);
    }
    return most;
}

// Whether one of thread t's calls ran while another thread's call did.
bool overlapsAnother(const std::vector<std::vector<Span>> &spans, size_t t)
{
    for (const Span &mine : spans[t]) {
        for (size_t u = 0; u < spans.size(); ++u) {
            if (u == t) {
                continue;
            }
            for (const Span &theirs : spans[u]) {
                if (mine.start < theirs.end && theirs.start < mine.end) {
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(Threads, SixteenAtOnceMatchOneAtATime)
{
    const std::vector<Input> all = inputs();
    std::vector<CallOutcome> single;
    double longest = 0;
    for (const Input &in : all) {
        const Clock::time_point t0 = Clock::now();
        single.push_back(selection_cases::runOnBlock(library, in.block));
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    constexpr int kThreads = 16;
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        // Each thread works through the inputs from its own starting point,
        // so at any moment different threads are on different inputs.
        std::vector<std::string> failures(kThreads);
        std::vector<std::vector<Span>> spans(kThreads);
        StartLine start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arriveAndWait();
                // Every input once, then on until the window closes.
                const Clock::time_point until = Clock::now() + std::chrono::milliseconds(250);
                const size_t n = all.size();
                for (size_t k = 0; k < n || Clock::now() < until; ++k) {
                    const size_t i = (static_cast<size_t>(t) * 5 + static_cast<size_t>(round) + k) % n;
                    Span span;
                    span.start = Clock::now();
                    const CallOutcome got = selection_cases::runOnBlock(library, all[i].block);
                    span.end = Clock::now();
                    spans[static_cast<size_t>(t)].push_back(span);
                    const std::string diff = selection_cases::outcomeDifferences(single[i], got);
                    if (!diff.empty()) {
                        failures[static_cast<size_t>(t)] += all[i].why + ":\n" + diff;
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

        // Calls in flight at once include calls whose thread the scheduler
        // paused: on two cores as on sixteen, that is where shared state
        // would be overwritten.
        const int most = mostAtOnce(spans);
        int overlapping = 0;
        for (size_t t = 0; t < spans.size(); ++t) {
            overlapping += overlapsAnother(spans, t) ? 1 : 0;
        }
        std::printf("round %d: at most %d calls at once; %d of %d threads overlapped another "
                    "(longest single call %.2f ms)\n",
                    round, most, overlapping, kThreads, longest);
        EXPECT_GE(most, kThreads / 4) << "the calls hardly overlapped";
        EXPECT_EQ(kThreads, overlapping) << "some thread ran all its calls alone";
    }
}

}  // namespace
