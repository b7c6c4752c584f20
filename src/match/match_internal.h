// Shared pieces of the matching routine: the problem after the caller's
// input has been checked and reduced, the limits every search obeys, and
// what a search hands back.
#ifndef SUBSETPICK_MATCH_INTERNAL_H
#define SUBSETPICK_MATCH_INTERNAL_H

#include "subsetpick/match.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace match_search {

// The searches see only the free amounts (neither must-use nor must-not-use),
// divided by the largest common divisor of every amount in play, so that
// two-decimal money held in 1/10000 units costs no more than in cents.
// Every total below is a free total in those units; the caller's total of a
// combination is (free total + forced) * unit.
struct Problem {
    std::vector<int64_t> amounts;  // free amounts, scaled, in the caller's order
    int64_t negative_sum = 0;      // sum of the negative free amounts (<= 0)
    int64_t positive_sum = 0;      // sum of the positive free amounts (>= 0)
    int32_t min_items = 1;         // bounds on the number of free amounts
    int32_t max_items = 0;
    int32_t limit = 10;            // rows per list
    bool exact_possible = false;   // the target is a multiple of the unit
    int64_t exact = 0;             // free total that meets the target
    int64_t closest_ceiling = 0;   // largest free total not above the target
    bool has_tolerance = false;
    int64_t tolerance_low = 0;     // free totals within the tolerance
    int64_t tolerance_high = 0;
    // For ordering totals by their distance from the target in the caller's
    // units.
    int64_t unit = 1;
    int64_t forced = 0;
    int64_t target = 0;

    int32_t size() const { return static_cast<int32_t>(amounts.size()); }
    // Largest free total any list can use.
    int64_t upper_useful() const { return has_tolerance ? tolerance_high : closest_ceiling; }
    // The caller's total of a free total: cannot overflow, as every sum of
    // the amounts in play was checked up front.
    int64_t caller_total(int64_t free_total) const { return (free_total + forced) * unit; }
};

// Stops a search: the caller's cancel flag, the time budget and the memory
// ceiling.  The first reason to stop is kept in status.
class Limits {
public:
    Limits(const SubsetpickMatchOptions &options);

    // Polled between pieces of work of at most a few milliseconds.
    bool stop()
    {
        if (status_ != SUBSETPICK_MATCH_OK) return true;
        if (cancel_ != nullptr && *cancel_ != 0) {
            status_ = SUBSETPICK_MATCH_E_CANCELLED;
            return true;
        }
        if (timed_ && std::chrono::steady_clock::now() >= deadline_) {
            status_ = SUBSETPICK_MATCH_E_TIME;
            return true;
        }
        return false;
    }
    // Books bytes against the ceiling before they are allocated.
    bool reserve(uint64_t bytes);
    void release(uint64_t bytes) { used_ -= bytes; }
    uint64_t available() const { return limit_ - used_; }
    uint64_t ceiling() const { return limit_; }
    void fail(int32_t status)
    {
        if (status_ == SUBSETPICK_MATCH_OK) status_ = status;
    }
    int32_t status() const { return status_; }
    void clear_memory_failure()
    {
        if (status_ == SUBSETPICK_MATCH_E_MEMORY) status_ = SUBSETPICK_MATCH_OK;
    }

private:
    volatile int32_t *cancel_;
    bool timed_;
    std::chrono::steady_clock::time_point deadline_;
    uint64_t limit_;
    uint64_t used_ = 0;
    int32_t status_ = SUBSETPICK_MATCH_OK;
};

// A vector whose bytes are booked against the ceiling for as long as it
// lives.
template <class T>
class Booked {
public:
    explicit Booked(Limits &limits) : limits_(limits) {}
    ~Booked() { limits_.release(bytes_); }
    Booked(const Booked &) = delete;
    Booked &operator=(const Booked &) = delete;

    // False (with the limit's status set) when the ceiling would be passed.
    bool assign(uint64_t count, const T &value)
    {
        clear();
        if (count > limits_.available() / sizeof(T) || !limits_.reserve(count * sizeof(T))) {
            limits_.fail(SUBSETPICK_MATCH_E_MEMORY);
            return false;
        }
        bytes_ = count * sizeof(T);
        data_.assign(static_cast<size_t>(count), value);  // bad_alloc is caught at the API
        return true;
    }
    void clear()
    {
        std::vector<T>().swap(data_);
        limits_.release(bytes_);
        bytes_ = 0;
    }
    T *data() { return data_.data(); }
    const T *data() const { return data_.data(); }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    size_t size() const { return data_.size(); }

private:
    Limits &limits_;
    std::vector<T> data_;
    uint64_t bytes_ = 0;
};

// One listed combination: positions among the free amounts, ascending.
struct Combination {
    int64_t free_total = 0;
    std::vector<int32_t> positions;
};

struct Outcome {
    uint64_t exact_count = 0;
    uint64_t tolerance_count = 0;
    std::vector<Combination> exact;
    std::vector<Combination> closest;    // only when no total is exact
    std::vector<Combination> tolerance;  // within the tolerance, not exact
    int32_t method = SUBSETPICK_MATCH_METHOD_NONE;
};

constexpr uint64_t kSaturated = UINT64_MAX;

// Counts add up to at most 2^64-1; that value means "this many or more".
inline uint64_t add_saturating(uint64_t a, uint64_t b)
{
    const uint64_t sum = a + b;
    return sum < a ? kSaturated : sum;
}

// Floor and ceiling of a / b for b > 0, for negative a as well.
inline int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
inline int64_t ceil_div(int64_t a, int64_t b) { return a / b + (a % b != 0 && a > 0 ? 1 : 0); }

// The order of combinations of the same number of amounts: the one holding
// the smallest position that only one of them holds comes first, which is
// the lexicographic order of their ascending position lists.
inline bool earlier_same_size(uint64_t a, uint64_t b)
{
    const uint64_t differ = a ^ b;
    return (a & differ & (~differ + 1)) != 0;
}

// Which search suits the input, and what each would cost.
struct SumsPlan {
    bool fits = false;
    uint64_t bytes = 0;
    double work = 0;  // table cells touched
};
SumsPlan plan_sums(const Problem &problem, uint64_t memory_limit);
struct HalvesPlan {
    bool fits = false;
    uint64_t bytes = 0;
    double work = 0;
};
HalvesPlan plan_halves(const Problem &problem, uint64_t memory_limit);

void search_sums(const Problem &problem, Limits &limits, Outcome *outcome);
void search_halves(const Problem &problem, Limits &limits, Outcome *outcome);

}  // namespace match_search

#endif
