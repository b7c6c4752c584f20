// Looks for slow inputs: a mutation search over item blocks that starts from
// the generated kinds and keeps whatever makes a call of the library slower.
//
// Every call runs in a worker process that the finder kills when the call
// overruns its cap, so no input can hold the search up for longer than the
// cap, however slow it is; a killed call counts as taking the cap.  A worker
// that dies by itself (a crash in the routine) is a failure.
//
// Options:
//   --seconds=S    length of the search (default 60)
//   --call_cap=S   time allowed for one call (default 2)
//   --n=N          item count of the blocks (default 32)
//   --seed=X       the run's random choices (default: from the clock; it is
//                  printed); which blocks survive also depends on their
//                  measured times, so a rerun may take another path
//   --top=K        slowest blocks printed at the end (default 5)
//   --check        compare every answer with the plain walk's (cheap only
//                  for small --n); a difference fails the run
//   --replay=HEX   time one block (33 hex words, as printed) instead
//   --start=HEX    grow the search from this block alone (a known slow one)
//                  instead of from the generated kinds
//
// Exit status: 0, also when inputs are slow; 1 when an answer differs from
// the plain walk's or a call crashed; 2 for bad options.
#include "fp_environment.h"
#include "input_kinds.h"
#include "selection.h"
#include "selection_harness.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using input_kinds::Kind;
using input_kinds::Rng;
using selection_cases::floatFromBits;
using selection_cases::CallOutcome;

struct Options {
    double seconds = 60;
    double callCap = 2;
    int n = 32;
    uint64_t seed = 0;
    bool haveSeed = false;
    int top = 5;
    bool check = false;
    std::string replay;
    std::string start;
};

// ---- the worker ------------------------------------------------------------

struct Request {
    ItemBlock block;
};

struct Reply {
    double seconds;     // the library's call alone
    int32_t differs;    // 1: the answer is not the plain walk's (with --check)
};

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

int32_t plainWalk(ItemBlock *b, IndexTable *i, SumTable *s)
{
    const subsetpick_detail::NumberStateScope numberState;
    return subsetpick_detail::selectSubsets(b, i, s, subsetpick_detail::SearchMethod::PlainWalk);
}

bool readAll(int fd, void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = read(fd, p, size);
        if (got <= 0) {
            return false;
        }
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t put = write(fd, p, size);
        if (put <= 0) {
            return false;
        }
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

[[noreturn]] void workerLoop(int in, int out, bool check)
{
    Request request;
    while (readAll(in, &request, sizeof request)) {
        Reply reply{};
        const auto t0 = std::chrono::steady_clock::now();
        const CallOutcome fast = selection_cases::runOnBlock(library, request.block);
        reply.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (check) {
            const CallOutcome walk = selection_cases::runOnBlock(plainWalk, request.block);
            reply.differs = selection_cases::outcomeDifferences(fast, walk).empty() ? 0 : 1;
        }
        if (!writeAll(out, &reply, sizeof reply)) {
            break;
        }
    }
    _exit(0);
}

enum class Verdict { Timed, OverCap, Differs, Crashed };

struct Measurement {
    Verdict verdict = Verdict::Timed;
    double seconds = 0;  // the cap when over it
};

// One worker process at a time; replaced whenever it is killed or dies.
class Worker {
public:
    Worker(double cap, bool check) : cap_(cap), check_(check) {}
    ~Worker() { stop(); }

    Measurement call(const ItemBlock &block)
    {
        if (pid_ <= 0 && !start()) {
            std::fprintf(stderr, "cannot start a worker process\n");
            std::exit(2);
        }
        Measurement m;
        const Request request{block};
        Reply reply{};
        // The walk has the same cap as the call, so with --check the
        // answer may take twice the cap.
        const int waitMs = static_cast<int>(cap_ * (check_ ? 2000 : 1000)) + 50;
        pollfd ready{fromWorker_, POLLIN, 0};
        if (!writeAll(toWorker_, &request, sizeof request) || poll(&ready, 1, waitMs) < 0) {
            m.verdict = Verdict::Crashed;
        } else if (ready.revents == 0) {
            m.verdict = Verdict::OverCap;
            m.seconds = cap_;
            stop();
            return m;
        } else if (!readAll(fromWorker_, &reply, sizeof reply)) {
            m.verdict = Verdict::Crashed;
        } else if (reply.seconds > cap_) {
            m.verdict = Verdict::OverCap;  // answered, but late
            m.seconds = cap_;
            return m;
        } else {
            m.seconds = reply.seconds;
            m.verdict = reply.differs ? Verdict::Differs : Verdict::Timed;
            return m;
        }
        stop();
        return m;
    }

private:
    bool start()
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            return false;
        }
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ < 0) {
            return false;
        }
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            workerLoop(down[0], up[1], check_);
        }
        close(down[0]);
        close(up[1]);
        toWorker_ = down[1];
        fromWorker_ = up[0];
        return true;
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
            close(toWorker_);
            close(fromWorker_);
        }
        pid_ = -1;
    }

    double cap_;
    bool check_;
    pid_t pid_ = -1;
    int toWorker_ = -1, fromWorker_ = -1;
};

// ---- the search ------------------------------------------------------------

struct Candidate {
    ItemBlock block{};
    double seconds = 0;
    bool overCap = false;
    std::string origin;  // the kind it was grown from
    int mutations = 0;
};

// Where the search starts: the kinds known to be slow for many items, and
// some ordinary ones that a few changes may make slow.
const Kind kStartKinds[] = {
    Kind::OnesTwosAndTiny,  Kind::IntegersAndTiny,     Kind::IntegersAndHuge,
    Kind::IntegersAndMicro, Kind::RepeatedPrices,      Kind::ThreeDistinctTenths,
    Kind::FourDistinctCents, Kind::TenthsMidTarget,    Kind::DistinctCents,
    Kind::SignedTenths,     Kind::Tenths,              Kind::FewDistinct,
    Kind::SmallIntegers,    Kind::Prices,              Kind::EqualRemainderFlood,
    Kind::NoneWithinTolerance, Kind::SignedIntegersAndMicro, Kind::SignedHalvesAndTiny,
    Kind::TenthsBesideHuge,
    Kind::HalvesPriceAndMicro,
    Kind::SignedFloatStep,
};

bool usable(float v) { return !input_kinds::endsList(v); }

float tinyItem(Rng &rng)
{
    switch (rng.range(0, 4)) {
    case 0: return input_kinds::floatNear(1e-30f, rng, 0x20000);
    case 1: return static_cast<float>((rng.percent(50) ? 1e-6 : 1e-5) * (1.0 + 9.0 * rng.unit()));
    case 2: return floatFromBits(static_cast<uint32_t>(rng.range(1, 0x007FFFFF)));  // subnormal
    case 3: return input_kinds::floatNear(1e-10f, rng, 0x200000);
    default:
        // Anywhere from 1e-14 to 1e-6: in double sums of amounts up to some
        // hundreds such an item is neither kept whole nor dropped, so what
        // is left of it depends on each word's path through the additions.
        return static_cast<float>(std::pow(10.0, -14.0 + 8.0 * rng.unit()));
    }
}

float hugeItem(Rng &rng)
{
    switch (rng.range(0, 2)) {
    case 0: return input_kinds::floatNear(1e20f, rng, 0x20000);
    case 1: return input_kinds::floatNear(1e30f, rng, 0x20000);
    default: return input_kinds::floatNear(1e9f, rng, 0x200000);
    }
}

// A float `steps` places along the float grid from v (away from zero for
// positive steps).
float floatSteps(float v, int steps)
{
    return floatFromBits(input_kinds::bitsOf(v) + static_cast<uint32_t>(steps));
}

// The total of a random choice of the items, added smallest first as the
// search adds them: a total that some word reaches exactly.
float chosenTotal(const ItemBlock &b, int n, Rng &rng)
{
    float sorted[32];
    std::copy(b.items, b.items + n, sorted);
    std::sort(sorted, sorted + n);
    double total = 0;
    for (int i = 0; i < n; ++i) {
        total += rng.percent(50) ? sorted[i] : 0.0f;
    }
    return static_cast<float>(total);
}

double positiveSum(const ItemBlock &b, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        if (b.items[i] > 0 && b.items[i] < 1e6f) {
            sum += b.items[i];
        }
    }
    return sum;
}

// One change to the block; the list keeps exactly n items.
void mutate(ItemBlock &b, int n, Rng &rng)
{
    const int i = rng.range(0, n - 1);
    const int j = rng.range(0, n - 1);
    const float steps[] = {1.0f, 0.1f, 0.01f, 2.5f, 0.5f};
    const float step = steps[rng.range(0, 4)];
    float v = b.items[i];
    switch (rng.range(0, 14)) {
    case 0: v = b.items[j]; break;                                      // duplicate an item
    case 1: v = b.items[j] + step; break;                               // a neighbour of another
    case 2: v = b.items[j] - step; break;
    case 3: v = static_cast<float>(rng.range(1, 20)); break;            // a small integer
    case 4: v = static_cast<float>(rng.range(1, 99) / 10.0); break;     // one decimal
    case 5: v = input_kinds::priceFromCents(rng.range(1, 9999)); break; // two decimals
    case 6: v = tinyItem(rng); break;                                   // a stray tiny item
    case 7: v = hugeItem(rng); break;                                   // a stray huge item
    case 8: v = -v; break;
    case 9: v = rng.percent(50) ? v * 2.0f : v * 0.5f; break;
    case 10: {  // the target a little off where it was
        const float t = b.target;
        b.target = rng.percent(50) ? input_kinds::floatNear(t, rng, 1000)
                                   : t + (rng.percent(50) ? 0.5f : -0.5f) * step;
        return;
    }
    case 11: {  // the target on the grid nearest it, or a few float steps off it
        const float onGrid = static_cast<float>(std::nearbyint(b.target / step) * step);
        b.target = floatSteps(onGrid, rng.percent(20) ? 0 : (rng.percent(50) ? -1 : 1) * rng.range(1, 64));
        return;
    }
    case 12:  // a total that some word reaches, or a float step or two off it
        b.target = floatSteps(chosenTotal(b, n, rng), rng.range(-2, 2));
        return;
    case 13: {
        // A huge item that fits beside a larger one that does not: the
        // larger puts the lower count bound at 1, and in the words of the
        // one that fits the other items sink below the last bit of the
        // sum, so that millions of words share one total.
        if (i == j) {
            return;
        }
        const float fits = hugeItem(rng);
        b.items[i] = fits;
        b.items[j] = fits * 2.0f;
        b.target = rng.percent(50) ? fits * 1.5f : floatSteps(fits * 2.0f, -rng.range(1, 300));
        return;
    }
    default:  // the target half a step off the grid, elsewhere in the sum
        b.target = input_kinds::offGridTarget(positiveSum(b, n), step, rng);
        return;
    }
    if (usable(v) && v - v == 0.0f) {
        b.items[i] = v;
    }
}

bool sameBlock(const ItemBlock &a, const ItemBlock &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(const Measurement &m)
{
    char text[64];
    if (m.verdict == Verdict::OverCap) {
        std::snprintf(text, sizeof text, "over %.3g s (cap)", m.seconds);
    } else if (m.seconds < 1.0) {
        std::snprintf(text, sizeof text, "%.3f ms", m.seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f s", m.seconds);
    }
    return text;
}

class Search {
public:
    Search(const Options &o, Worker &w, Rng &rng) : options_(o), worker_(w), rng_(rng) {}

    // False once an answer differed or a call crashed.
    bool run()
    {
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        if (!options_.start.empty()) {
            Candidate c;
            input_kinds::blockFromHex(options_.start.c_str(), &c.block);
            c.origin = "the --start block";
            consider(c);
        }
        for (Kind k : kStartKinds) {
            for (int copy = 0; copy < 2 && options_.start.empty() && elapsed() < options_.seconds; ++copy) {
                Candidate c;
                c.block = input_kinds::makeBlock(k, options_.n, rng_);
                c.origin = input_kinds::kindName(k);
                consider(c);
            }
        }
        double nextReport = 10;
        while (elapsed() < options_.seconds && failures_ == 0) {
            Candidate c;
            if (pool_.empty() || (options_.start.empty() && rng_.percent(5))) {
                const Kind k = kStartKinds[rng_.range(0, static_cast<int>(sizeof kStartKinds / sizeof kStartKinds[0]) - 1)];
                c.block = input_kinds::makeBlock(k, options_.n, rng_);
                c.origin = input_kinds::kindName(k);
            } else {
                // The slower, the likelier to be picked.
                const int last = static_cast<int>(pool_.size()) - 1;
                const int a = rng_.range(0, last), b = rng_.range(0, last);
                c = pool_[static_cast<size_t>(a < b ? a : b)];
                for (int m = rng_.range(1, 3); m > 0; --m) {
                    mutate(c.block, options_.n, rng_);
                    ++c.mutations;
                }
            }
            consider(c);
            if (elapsed() >= nextReport) {
                std::printf("%6.0f s: %ld calls, %ld over the cap; slowest %s\n", elapsed(), calls_, overCap_,
                            pool_.empty() ? "-" : describe(best()).c_str());
                std::fflush(stdout);
                nextReport = elapsed() + 10;
            }
        }
        std::printf("%ld calls in %.0f s, %ld over the cap\n", calls_, elapsed(), overCap_);
        return failures_ == 0;
    }

    // Times the slowest again and prints them: the minimum of three calls,
    // as one call of a few milliseconds is noisy; a call over a second is
    // timed once more only.  A few more than are printed, as the order may
    // change.
    void report()
    {
        std::vector<Candidate> retimed;
        for (size_t i = 0; i < pool_.size() && i < static_cast<size_t>(options_.top) + 3; ++i) {
            Candidate c = pool_[i];
            c.seconds = 0;
            c.overCap = false;
            for (int r = 0; r < 3; ++r) {
                const Measurement m = worker_.call(c.block);
                if (m.verdict == Verdict::OverCap) {
                    c.overCap = true;
                    c.seconds = m.seconds;
                    break;
                }
                c.seconds = r == 0 || m.seconds < c.seconds ? m.seconds : c.seconds;
                if (m.seconds > 1.0) {
                    break;
                }
            }
            retimed.push_back(c);
        }
        std::sort(retimed.begin(), retimed.end(),
                  [](const Candidate &a, const Candidate &b) { return a.seconds > b.seconds; });
        std::printf("\nslowest blocks (timed again; replay with --replay=\"<hex>\"):\n");
        for (size_t i = 0; i < retimed.size() && i < static_cast<size_t>(options_.top); ++i) {
            const Candidate &c = retimed[i];
            Measurement m;
            m.seconds = c.seconds;
            m.verdict = c.overCap ? Verdict::OverCap : Verdict::Timed;
            std::printf("#%zu %s, grown from %s by %d changes\n  hex: %s\n  %s\n", i + 1, describe(m).c_str(),
                        c.origin.c_str(), c.mutations, input_kinds::blockToHex(c.block).c_str(),
                        input_kinds::blockToText(c.block).c_str());
        }
    }

private:
    Measurement best() const
    {
        Measurement m;
        m.seconds = pool_.front().seconds;
        m.verdict = pool_.front().overCap ? Verdict::OverCap : Verdict::Timed;
        return m;
    }

    void consider(Candidate c)
    {
        const Measurement m = worker_.call(c.block);
        ++calls_;
        if (m.verdict == Verdict::Differs || m.verdict == Verdict::Crashed) {
            ++failures_;
            std::printf("FAILURE: %s on block (grown from %s)\n  hex: %s\n  %s\n",
                        m.verdict == Verdict::Differs ? "answer differs from the plain walk's"
                                                      : "the call crashed",
                        c.origin.c_str(), input_kinds::blockToHex(c.block).c_str(),
                        input_kinds::blockToText(c.block).c_str());
            return;
        }
        overCap_ += m.verdict == Verdict::OverCap ? 1 : 0;
        c.seconds = m.seconds;
        c.overCap = m.verdict == Verdict::OverCap;
        for (const Candidate &p : pool_) {
            if (sameBlock(p.block, c.block)) {
                return;
            }
        }
        if (pool_.size() >= kPoolSize && c.seconds <= pool_.back().seconds) {
            return;
        }
        pool_.push_back(c);
        std::sort(pool_.begin(), pool_.end(),
                  [](const Candidate &a, const Candidate &b) { return a.seconds > b.seconds; });
        if (pool_.size() > kPoolSize) {
            pool_.pop_back();
        }
    }

    static constexpr size_t kPoolSize = 24;
    const Options &options_;
    Worker &worker_;
    Rng &rng_;
    std::vector<Candidate> pool_;  // slowest first
    long calls_ = 0, overCap_ = 0, failures_ = 0;
};

bool parse(int argc, char **argv, Options *o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
        if (name == "--seconds") {
            o->seconds = std::atof(value.c_str());
        } else if (name == "--call_cap") {
            o->callCap = std::atof(value.c_str());
        } else if (name == "--n") {
            o->n = std::atoi(value.c_str());
        } else if (name == "--seed") {
            o->seed = std::strtoull(value.c_str(), nullptr, 0);
            o->haveSeed = true;
        } else if (name == "--top") {
            o->top = std::atoi(value.c_str());
        } else if (name == "--check") {
            o->check = true;
        } else if (name == "--replay") {
            o->replay = value;
        } else if (name == "--start") {
            o->start = value;
        } else {
            std::fprintf(stderr, "unknown option %s (see the top of worst_case_finder.cpp)\n", a.c_str());
            return false;
        }
    }
    ItemBlock unused{};
    if (!o->start.empty() && !input_kinds::blockFromHex(o->start.c_str(), &unused)) {
        std::fprintf(stderr, "--start needs 33 hex words\n");
        return false;
    }
    if (o->n < 1 || o->n > 32 || !(o->callCap > 0) || o->top < 1) {
        std::fprintf(stderr, "need 1 <= --n <= 32, --call_cap > 0, --top >= 1\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);  // a killed worker must not take the finder with it
    Worker worker(options.callCap, options.check);

    if (!options.replay.empty()) {
        ItemBlock block{};
        if (!input_kinds::blockFromHex(options.replay.c_str(), &block)) {
            std::fprintf(stderr, "--replay needs 33 hex words\n");
            return 2;
        }
        std::printf("%s\n", input_kinds::blockToText(block).c_str());
        bool failed = false;
        for (int r = 0; r < 3; ++r) {
            const Measurement m = worker.call(block);
            failed = failed || m.verdict == Verdict::Differs || m.verdict == Verdict::Crashed;
            std::printf("call %d: %s%s\n", r + 1, describe(m).c_str(),
                        m.verdict == Verdict::Differs   ? ", answer differs from the plain walk's"
                        : m.verdict == Verdict::Crashed ? ", crashed"
                                                        : "");
        }
        return failed ? 1 : 0;
    }

    if (!options.haveSeed) {
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    std::printf("worst-case finder: --seed=%llu, %d items, %.0f s, cap %.3g s per call%s\n",
                static_cast<unsigned long long>(options.seed), options.n, options.seconds, options.callCap,
                options.check ? ", answers checked against the plain walk" : "");
    std::fflush(stdout);
    Rng rng(options.seed);
    Search search(options, worker, rng);
    const bool ok = search.run();
    search.report();
    if (!ok) {
        std::printf("FAILED: see FAILURE above\n");
        return 1;
    }
    return 0;
}
