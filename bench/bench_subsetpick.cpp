// Time per call of the library (the fast search behind the export) and of
// the plain walk, per kind of input and item count, with their ratio.
//
// Every answer is checked while timing: the fast search's outcome must equal
// the plain walk's wherever the walk runs (the walk's outcome is worked out
// once per input and kept), and above that the walk's answer stated in
// stated_answers.h; a benchmark whose answer differs stops with an error and
// its row in the summary says so.
//
// Options (besides Google Benchmark's own --benchmark_* flags):
//   --walk_max_n=N  time the plain walk up to N items (default 24); above
//                   it the walk's time is extrapolated (see the summary)
//   --max_n=N       leave out item counts above N (default 32)
//   --slow_call_seconds=S, --slow_repetitions=R
//                   a benchmark whose first (untimed) call takes over S
//                   seconds (default 1; 0: no limit) runs R repetitions
//                   (default 3) of one call each instead
//   --print_walk_answers
//                   run the plain walk on every selected input above
//                   --walk_max_n and print its answers in the form of
//                   stated_answers.h, instead of timing (minutes per input
//                   at 32 items)
// Defaults injected unless given: --benchmark_repetitions=5,
// --benchmark_min_time=0.1.  Colour only on a terminal, and never with
// --benchmark_color=false.
#include "fp_environment.h"
#include "input_kinds.h"
#include "selection.h"
#include "selection_harness.h"
#include "stated_answers.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using input_kinds::Kind;
using input_kinds::TargetStyle;
using selection_cases::CallOutcome;

struct BenchKind {
    const char *name;
    Kind kind;
    TargetStyle style;
    // Makes the generated block harder in the way the name says.
    void (*adjust)(ItemBlock &block, int n);
    // Smallest item count timed: the kinds that are hard only for many
    // items start at 24.
    int fromN = 0;
};

// 32 (or n) equal amounts and a target halfway between the two multiples
// around half of them: C(n, n/2) combinations share the best remainder.
void equalFlood(ItemBlock &block, int n)
{
    for (int i = 0; i < n; ++i) {
        block.items[i] = 1.25f;
    }
    block.target = 1.25f * (static_cast<float>(n / 2) + 0.5f);
}

// Amounts with one decimal, 0.1 to 100.0, and a target just above half their
// sum: subset totals lie so densely that almost every split of the items can
// come near the target, and no early stop is in reach.
void denseTenths(ItemBlock &block, int n)
{
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        block.items[i] = static_cast<float>(static_cast<int>(state >> 8) % 1000 + 1) / 10.0f;
        sum += block.items[i];
    }
    block.target = static_cast<float>(sum * 0.5) + 0.05f;
}

const BenchKind kBenchKinds[] = {
    {"EarlyStopPrices", Kind::EarlyStopPrices, TargetStyle::Natural, nullptr},
    {"Prices", Kind::Prices, TargetStyle::Natural, nullptr},
    {"NoneWithinTolerance", Kind::NoneWithinTolerance, TargetStyle::Natural, nullptr},
    {"EqualRemainderFlood", Kind::EqualRemainderFlood, TargetStyle::Natural, equalFlood},
    {"MixedSigns", Kind::MixedSigns, TargetStyle::Natural, nullptr},
    {"PowersOfTwo", Kind::PowersOfTwo, TargetStyle::Natural, nullptr},
    {"Tenths", Kind::Tenths, TargetStyle::Natural, nullptr},
    {"DenseTenths", Kind::Tenths, TargetStyle::Natural, denseTenths},
    {"UnreachableTarget", Kind::UnreachableTarget, TargetStyle::Natural, nullptr},
    {"BothInfinities", Kind::BothInfinities, TargetStyle::Natural, nullptr},
    {"NaNTarget", Kind::Prices, TargetStyle::NotANumber, nullptr},
    // Inputs like callers' (repeated prices, few distinct amounts, money
    // with two decimals, one stray tiny or huge item), each with a target
    // off the grid of its totals near the middle of the sum.
    {"OnesTwosAndTiny", Kind::OnesTwosAndTiny, TargetStyle::Natural, nullptr, 24},
    {"IntegersAndTiny", Kind::IntegersAndTiny, TargetStyle::Natural, nullptr, 24},
    {"IntegersAndHuge", Kind::IntegersAndHuge, TargetStyle::Natural, nullptr, 24},
    {"IntegersAndMicro", Kind::IntegersAndMicro, TargetStyle::Natural, nullptr, 24},
    {"RepeatedPrices", Kind::RepeatedPrices, TargetStyle::Natural, nullptr, 24},
    {"ThreeDistinctTenths", Kind::ThreeDistinctTenths, TargetStyle::Natural, nullptr, 24},
    {"FourDistinctCents", Kind::FourDistinctCents, TargetStyle::Natural, nullptr, 24},
    {"TenthsMidTarget", Kind::TenthsMidTarget, TargetStyle::Natural, nullptr, 24},
    {"DistinctCents", Kind::DistinctCents, TargetStyle::Natural, nullptr, 24},
    {"SignedTenths", Kind::SignedTenths, TargetStyle::Natural, nullptr, 24},
    {"SignedIntegersAndMicro", Kind::SignedIntegersAndMicro, TargetStyle::Natural, nullptr, 24},
    {"SignedHalvesAndTiny", Kind::SignedHalvesAndTiny, TargetStyle::Natural, nullptr, 24},
    {"TenthsBesideHuge", Kind::TenthsBesideHuge, TargetStyle::Natural, nullptr, 24},
    {"HalvesPriceAndMicro", Kind::HalvesPriceAndMicro, TargetStyle::Natural, nullptr, 24},
    {"SignedFloatStep", Kind::SignedFloatStep, TargetStyle::Natural, nullptr, 24},
};

// 4 and 12 beside the usual counts: small calls must stay as cheap as the
// walk, and 12 is past the point where the fast search stops walking.
const int kItemCounts[] = {4, 8, 12, 16, 20, 24, 28, 32};

struct Options {
    int walkMaxN = 24;
    int maxN = 32;
    double slowCallSeconds = 1.0;
    int slowRepetitions = 3;
    std::string filter;  // --benchmark_filter, to probe only what runs
};

// One input per (kind, n), fixed by the seed, and what is known about it.
struct Input {
    std::string kindName;
    int n = 0;
    ItemBlock block{};
    bool haveWalk = false;
    CallOutcome walk;       // the plain walk's outcome, once worked out
    double wordsWalked = -1; // selection words the plain walk visits on it (-1: not yet known)
};

std::vector<std::unique_ptr<Input>> &inputs()
{
    static std::vector<std::unique_ptr<Input>> all;
    return all;
}

Input *makeInput(const BenchKind &k, int n)
{
    auto in = std::make_unique<Input>();
    in->kindName = k.name;
    in->n = n;
    input_kinds::Rng rng(input_kinds::streamSeed(0xBE7C4ull, static_cast<uint64_t>(n) * 64 +
                                                               static_cast<uint64_t>(k.kind)));
    in->block = input_kinds::makeBlock(k.kind, n, rng);
    input_kinds::applyTargetStyle(in->block, n, k.style, rng);
    if (k.adjust) {
        k.adjust(in->block, n);
    }
    inputs().push_back(std::move(in));
    return inputs().back().get();
}

// Worked out when the input is first timed, not at start-up, so that a
// filtered run does not pay for inputs it leaves out.
void countWordsWalked(Input *in)
{
    if (in->wordsWalked >= 0) {
        return;
    }
    // How far the plain walk goes: to the word of the early stop (which is
    // then the newest acceptance, slot 0), else to fullMask.  Read off the
    // fast search's best list, so it costs nothing at 32 items.
    ItemBlock copy = in->block;
    subsetpick_detail::ItemList list;
    subsetpick_detail::prepareItemList(&copy, &list);
    subsetpick_detail::BestList best;
    subsetpick_detail::searchFast(list, &best);
    const bool stopped = best.slot[0].mask != 0 &&
                         !(static_cast<double>(best.slot[4].remainder) >
                           static_cast<double>(subsetpick_detail::toleranceFor(list.target)));
    in->wordsWalked = static_cast<double>(stopped ? best.slot[0].mask : list.fullMask);
}

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

// The plain walk through the same path as the export, floating-point state
// guard included, so that the ratio compares the searches alone.
int32_t plainWalk(ItemBlock *b, IndexTable *i, SumTable *s)
{
    const subsetpick_detail::NumberStateScope numberState;
    return subsetpick_detail::selectSubsets(b, i, s, subsetpick_detail::SearchMethod::PlainWalk);
}

CallOutcome callOnce(int32_t (*routine)(ItemBlock *, IndexTable *, SumTable *), const ItemBlock &block)
{
    return selection_cases::runOnBlock(routine, block);
}

// Everything a call leaves behind, as one number.
uint64_t fingerprintOf(const CallOutcome &o)
{
    return stated_answers::fingerprint(o.result, o.block, o.indexTable, o.sumTable);
}

const stated_answers::StatedAnswer *statedAnswerFor(const Input *in)
{
    for (const auto &a : stated_answers::kStatedAnswers) {
        if (in->kindName == a.kind && in->n == a.n) {
            return &a;
        }
    }
    return nullptr;
}

void timeCalls(benchmark::State &state, Input *in, bool fast, bool check)
{
    auto routine = fast ? library : plainWalk;
    countWordsWalked(in);
    if (check && !in->haveWalk) {
        in->walk = callOnce(plainWalk, in->block);
        in->haveWalk = true;
    }
    CallOutcome out;
    for (auto _ : state) {
        out.block = in->block;  // the call sorts it in place
        out.result = routine(&out.block, &out.indexTable, &out.sumTable);
        benchmark::DoNotOptimize(out.result);
        benchmark::ClobberMemory();
    }
    state.counters["words_walked"] = in->wordsWalked;
    if (check) {
        const std::string diff = selection_cases::outcomeDifferences(out, in->walk);
        if (!diff.empty()) {
            std::fprintf(stderr, "%s n=%d: fast search and plain walk differ\n%s\nblock: %s\n",
                         in->kindName.c_str(), in->n, diff.c_str(),
                         input_kinds::blockToHex(in->block).c_str());
            state.SkipWithError("answer differs from the plain walk");
        }
    } else if (const stated_answers::StatedAnswer *stated = statedAnswerFor(in)) {
        if (fingerprintOf(out) != stated->fingerprint) {
            std::fprintf(stderr, "%s n=%d: answer differs from the plain walk's stated answer\nblock: %s\n",
                         in->kindName.c_str(), in->n, input_kinds::blockToHex(in->block).c_str());
            state.SkipWithError("answer differs from the stated answer");
        }
    }
}

// ---- collecting the runs for the summary ---------------------------------

struct Timing {
    std::vector<double> seconds;  // per call, one entry per repetition
    std::string error;
};

struct Row {
    Input *input;
    std::string fastName, walkName;
};

std::map<std::string, Timing> &timings()
{
    static std::map<std::string, Timing> t;
    return t;
}

std::vector<Row> &rows()
{
    static std::vector<Row> r;
    return r;
}

// Passes the runs on to the console (only the aggregates when there are
// repetitions) and keeps each repetition's time per call.  Colour only on
// a terminal: the output mostly ends up in logs.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.error_occurred) {
                timings()[name].error = r.error_message;
                shown.push_back(r);
            } else if (r.run_type == Run::RT_Iteration) {
                timings()[name].seconds.push_back(r.GetAdjustedRealTime() /
                                                  benchmark::GetTimeUnitMultiplier(r.time_unit));
                if (r.repetitions <= 1) {
                    shown.push_back(r);
                }
            } else {
                shown.push_back(r);
            }
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
    }
};

std::string duration(double s)
{
    char text[32];
    if (!(s > 0)) {
        return "-";
    }
    if (s < 1e-6) {
        std::snprintf(text, sizeof text, "%.0f ns", s * 1e9);
    } else if (s < 1e-3) {
        std::snprintf(text, sizeof text, "%.1f us", s * 1e6);
    } else if (s < 1.0) {
        std::snprintf(text, sizeof text, "%.1f ms", s * 1e3);
    } else if (s < 600.0) {
        std::snprintf(text, sizeof text, "%.1f s", s);
    } else {
        std::snprintf(text, sizeof text, "%.0f min", s / 60.0);
    }
    return text;
}

double minOf(const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double medianOf(std::vector<double> v)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The walk's cost per visited word grows with n (it tests n bits per word):
// cost(n) = a + b n, fitted by least squares to the measured walks (minimum
// time over words visited) that visited at least 2^16 words, where the
// fixed cost of a call no longer matters.  The extrapolated time of a walk
// is then wordsWalked * cost(n), wordsWalked being exact (see makeInput).
struct WalkModel {
    bool valid = false;
    double a = 0, b = 0;
    int points = 0;
    double perWord(int n) const { return a + b * n; }
};

WalkModel fitWalkModel()
{
    double sn = 0, sc = 0, snn = 0, snc = 0;
    int count = 0;
    for (const Row &r : rows()) {
        const auto it = timings().find(r.walkName);
        if (r.walkName.empty() || it == timings().end() || !it->second.error.empty() ||
            it->second.seconds.empty() || r.input->wordsWalked < 65536) {
            continue;
        }
        const double c = minOf(it->second.seconds) / r.input->wordsWalked;
        const double n = r.input->n;
        sn += n;
        sc += c;
        snn += n * n;
        snc += n * c;
        ++count;
    }
    WalkModel m;
    m.points = count;
    const double det = count * snn - sn * sn;
    if (count >= 2 && det > 0) {
        m.b = (count * snc - sn * sc) / det;
        m.a = (sc - m.b * sn) / count;
        m.valid = true;
    } else if (count == 1) {
        m.a = sc;  // one point: a flat cost per word
        m.valid = true;
    }
    return m;
}

void printSummary()
{
    const WalkModel model = fitWalkModel();
    std::printf("\nSummary: time per call, minimum over repetitions (median, max; spread is\n"
                "(max - min) / min); walk/fast is the ratio of the minima; ~ marks an\n"
                "extrapolated walk.\n\n");
    if (model.valid) {
        std::printf("Walk cost per visited word, fitted to %d measured walks: %.3g ns + %.3g ns * n\n\n",
                    model.points, model.a * 1e9, model.b * 1e9);
    }
    std::printf("| kind | n | words walked | reps | fast min | fast median | fast max | spread | walk min | walk/fast |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &r : rows()) {
        const auto f = timings().find(r.fastName);
        if (f == timings().end()) {
            continue;  // filtered out
        }
        const Timing &fast = f->second;
        std::string walkText = "-";
        std::string ratioText = "-";
        double walkSeconds = 0;
        bool extrapolated = false;
        const auto w = r.walkName.empty() ? timings().end() : timings().find(r.walkName);
        if (w != timings().end() && w->second.error.empty() && !w->second.seconds.empty()) {
            walkSeconds = minOf(w->second.seconds);
        } else if (r.walkName.empty() && model.valid) {
            walkSeconds = r.input->wordsWalked * model.perWord(r.input->n);
            extrapolated = true;
        }
        if (walkSeconds > 0) {
            walkText = (extrapolated ? "~" : "") + duration(walkSeconds);
        }
        const double fastMin = minOf(fast.seconds);
        if (walkSeconds > 0 && fastMin > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%.3g", extrapolated ? "~" : "", walkSeconds / fastMin);
            ratioText = text;
        }
        std::string fastMinText = duration(fastMin);
        if (!fast.error.empty()) {
            fastMinText = "ERROR: " + fast.error;
        }
        char words[32], spread[32];
        std::snprintf(words, sizeof words, "%.0f", r.input->wordsWalked);
        std::snprintf(spread, sizeof spread, fastMin > 0 ? "%.0f %%" : "-",
                      fastMin > 0 ? 100.0 * (maxOf(fast.seconds) - fastMin) / fastMin : 0.0);
        std::printf("| %s | %d | %s | %zu | %s | %s | %s | %s | %s | %s |\n", r.input->kindName.c_str(),
                    r.input->n, words, fast.seconds.size(), fastMinText.c_str(),
                    duration(medianOf(fast.seconds)).c_str(), duration(maxOf(fast.seconds)).c_str(), spread,
                    walkText.c_str(), ratioText.c_str());
    }
}

double minStatistic(const std::vector<double> &v) { return minOf(v); }
double maxStatistic(const std::vector<double> &v) { return maxOf(v); }

// Console aggregates: min and max beside Google Benchmark's mean, median
// and standard deviation.
benchmark::internal::Benchmark *configure(benchmark::internal::Benchmark *b)
{
    return b->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->ComputeStatistics("min", minStatistic)
        ->ComputeStatistics("max", maxStatistic);
}

const char *optionValue(const char *arg, const char *name)
{
    const size_t len = std::strlen(name);
    return std::strncmp(arg, name, len) == 0 && arg[len] == '=' ? arg + len + 1 : nullptr;
}

bool takeIntOption(const char *arg, const char *name, int *value)
{
    const char *v = optionValue(arg, name);
    if (v) {
        *value = std::atoi(v);
    }
    return v != nullptr;
}

bool takeDoubleOption(const char *arg, const char *name, double *value)
{
    const char *v = optionValue(arg, name);
    if (v) {
        *value = std::atof(v);
    }
    return v != nullptr;
}

// Whether Google Benchmark will run the benchmark of this name: its filter
// is an extended regular expression searched in the full name, negated by
// a leading '-'.
bool selected(const std::string &name, const std::string &filter)
{
    if (filter.empty() || filter == "all") {
        return true;
    }
    const bool negated = filter[0] == '-';
    const std::regex re(negated ? filter.substr(1) : filter, std::regex::extended);
    return std::regex_search(name + "/real_time", re) != negated;
}

double secondsOf(void (*work)(Input *), Input *in)
{
    const auto t0 = std::chrono::steady_clock::now();
    work(in);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void workOutWalk(Input *in)
{
    in->walk = callOnce(plainWalk, in->block);
    in->haveWalk = true;
}

// A call that takes seconds would make five repetitions of it take
// minutes: such a benchmark runs fewer repetitions of exactly one call.
// Its first call, made here untimed, tells.
benchmark::internal::Benchmark *limitIfSlow(benchmark::internal::Benchmark *b, double firstCallSeconds,
                                            const Options &options)
{
    if (options.slowCallSeconds > 0 && firstCallSeconds > options.slowCallSeconds) {
        b->Repetitions(options.slowRepetitions)->Iterations(1);
    }
    return b;
}

// Colour codes only for a terminal: logs and files get plain text.
benchmark::ConsoleReporter::OutputOptions consoleOptions(const std::string &colour)
{
    const bool wanted = colour == "true" || colour == "yes" || colour == "1" ||
                        ((colour.empty() || colour == "auto") && isatty(STDOUT_FILENO));
    return wanted ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    std::vector<char *> args;
    bool haveRepetitions = false, haveMinTime = false;
    std::string colour;
    bool printWalkAnswers = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--print_walk_answers") == 0) {
            printWalkAnswers = true;
            continue;
        }
        if (i > 0 && (takeIntOption(argv[i], "--walk_max_n", &options.walkMaxN) ||
                      takeIntOption(argv[i], "--max_n", &options.maxN) ||
                      takeDoubleOption(argv[i], "--slow_call_seconds", &options.slowCallSeconds) ||
                      takeIntOption(argv[i], "--slow_repetitions", &options.slowRepetitions))) {
            continue;
        }
        if (const char *v = optionValue(argv[i], "--benchmark_filter")) {
            options.filter = v;
        }
        if (const char *v = optionValue(argv[i], "--benchmark_color")) {
            colour = v;
        }
        haveRepetitions = haveRepetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        haveMinTime = haveMinTime || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
        args.push_back(argv[i]);
    }
    static char repetitions[] = "--benchmark_repetitions=5";
    static char minTime[] = "--benchmark_min_time=0.1";
    if (!haveRepetitions) {
        args.push_back(repetitions);
    }
    if (!haveMinTime) {
        args.push_back(minTime);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }

    for (const BenchKind &k : kBenchKinds) {
        for (int n : kItemCounts) {
            if (n > options.maxN || n < k.fromN) {
                continue;
            }
            Input *in = makeInput(k, n);
            const bool walk = n <= options.walkMaxN;
            if (printWalkAnswers) {
                if (!walk && selected(std::string("fast/") + k.name + "/" + std::to_string(n), options.filter)) {
                    workOutWalk(in);
                    std::printf("    {\"%s\", %d, 0x%016llXull},\n", k.name, n,
                                static_cast<unsigned long long>(fingerprintOf(in->walk)));
                    std::fflush(stdout);
                }
                continue;
            }
            Row row{in, std::string("fast/") + k.name + "/" + std::to_string(n), ""};
            if (walk) {
                row.walkName = std::string("walk/") + k.name + "/" + std::to_string(n);
            }
            const bool runFast = selected(row.fastName, options.filter);
            const bool runWalk = walk && selected(row.walkName, options.filter);
            // The first calls, untimed: the fast search (counting the words
            // the walk visits) and the walk, whose outcome checks the fast one.
            const double fastSeconds = runFast ? secondsOf(countWordsWalked, in) : 0;
            const double walkSeconds = runFast || runWalk ? (walk ? secondsOf(workOutWalk, in) : 0) : 0;
            limitIfSlow(configure(benchmark::RegisterBenchmark(row.fastName.c_str(), [in, walk](benchmark::State &s) {
                            timeCalls(s, in, true, walk);
                        })),
                        fastSeconds, options);
            if (walk) {
                limitIfSlow(configure(benchmark::RegisterBenchmark(row.walkName.c_str(), [in](benchmark::State &s) {
                                timeCalls(s, in, false, true);
                            })),
                            walkSeconds, options);
            }
            rows().push_back(row);
        }
    }

    if (printWalkAnswers) {
        return 0;
    }
    SummaryReporter reporter(consoleOptions(colour));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary();
    benchmark::Shutdown();
    // A wrong answer fails the run, so that even a brief run in CI notices.
    for (const auto &t : timings()) {
        if (!t.second.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", t.first.c_str(), t.second.error.c_str());
            return 1;
        }
    }
    return 0;
}
