// Benchmark of the matching routine: the count and the ten first
// combinations (or the ten closest totals) for invoice lists of 54, 100 and
// 200 two-decimal amounts, with targets reached and out of reach, and for
// few amounts over a long range; CountOnly rows ask for the count alone.
// Not a test; see docs/performance.md.
#include "subsetpick/match.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int64_t kInvoices[54] = {
    89539,  8306,   28071,  102170, 21910, 158752, 50708, 62889, 22252, 19265, 19458, 76418, 68023, 24422,
    8940,   86212,  184259, 32997,  44498, 63092,  44093, 32484, 97853, 14477, 23072, 45668, 12669, 248785,
    51511,  91145,  98398,  32917,  67347, 40917,  22831, 79676, 11614, 85897, 71832, 34635, 54212, 58918,
    78977,  18558,  53864,  44143,  92539, 69827,  546545, 16062, 72273, 69183, 7774,  36543};

// Two-decimal invoices from 10.00 to 2500.00, the same for every run.
std::vector<int64_t> money(int n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<int64_t> a;
    for (int i = 0; i < n; ++i) a.push_back(std::uniform_int_distribution<int64_t>(1000, 250000)(rng));
    return a;
}

// Few amounts up to 100 million (in cents): a range no table of sums covers.
std::vector<int64_t> long_range(int n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<int64_t> a;
    for (int i = 0; i < n; ++i) a.push_back(std::uniform_int_distribution<int64_t>(1, 10000000000LL)(rng));
    return a;
}

int64_t sum_of(const std::vector<int64_t> &a, std::initializer_list<int> picks)
{
    int64_t s = 0;
    for (int i : picks) s += a[static_cast<size_t>(i)];
    return s;
}

int64_t sum_all(const std::vector<int64_t> &a)
{
    int64_t s = 0;
    for (int64_t v : a) s += v;
    return s;
}

void run(benchmark::State &state, std::vector<int64_t> amounts, int64_t target, int32_t limit)
{
    SubsetpickMatchOptions o;
    subsetpick_match_defaults(&o);
    o.limit = limit;
    SubsetpickMatchSummary s{};
    for (auto _ : state) {
        SubsetpickMatchResult *r = nullptr;
        const int32_t code = subsetpick_match(amounts.data(), static_cast<int32_t>(amounts.size()), target, &o, &r);
        if (code != SUBSETPICK_MATCH_OK) {
            state.SkipWithError(subsetpick_match_message(code));
            return;
        }
        subsetpick_match_summary(r, &s);
        subsetpick_match_free(r);
    }
    state.SetLabel("exact " + std::to_string(s.exact_count) + (s.exact_saturated ? " or more" : ""));
    state.counters["rows"] = s.exact_rows + s.closest_rows;
    state.counters["halves"] = s.method == SUBSETPICK_MATCH_METHOD_HALVES;
}

void register_all()
{
    const std::vector<int64_t> inv(kInvoices, kInvoices + 54);
    struct Input {
        std::string name;
        std::vector<int64_t> amounts;
        int64_t target;
        int32_t limit = 10;
    };
    std::vector<Input> inputs;
    inputs.push_back({"Invoices54/Cheque", inv, 455692});
    inputs.push_back({"Invoices54/Small", inv, 15000});  // under two of the smallest: out of reach
    inputs.push_back({"Invoices54/AboveAll", inv, sum_all(inv) + 100});
    inputs.push_back({"Invoices54/AboveAll/CountOnly", inv, sum_all(inv) + 100, 0});
    for (int n : {100, 200}) {
        const std::vector<int64_t> a = money(n, static_cast<uint64_t>(n));
        const std::string p = "Money" + std::to_string(n);
        inputs.push_back({p + "/SixOfThem", a, sum_of(a, {3, 17, 29, 41, 58, 77})});
        inputs.push_back({p + "/TwentyOfThem", a, sum_of(a, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48,
                                                             52, 56, 60, 64, 68, 72, 76})});
        inputs.push_back({p + "/BelowSmallest", a, 999});
        inputs.push_back({p + "/AboveAll", a, sum_all(a) + 100});
        inputs.push_back({p + "/AboveAll/CountOnly", a, sum_all(a) + 100, 0});
    }
    for (int n : {30, 40}) {
        const std::vector<int64_t> a = long_range(n, static_cast<uint64_t>(n));
        const std::string p = "LongRange" + std::to_string(n);
        inputs.push_back({p + "/FiveOfThem", a, sum_of(a, {1, 7, 13, 19, 25})});
        inputs.push_back({p + "/OneCentOff", a, sum_of(a, {1, 7, 13, 19, 25}) + 1});
    }
    for (const Input &in : inputs) {
        benchmark::RegisterBenchmark(in.name.c_str(), run, in.amounts, in.target, in.limit)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
