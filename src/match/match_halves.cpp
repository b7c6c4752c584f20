// Search by halves: every subset of the first half's amounts against a
// sorted table of every subset of the second half's.  Its cost (2^(n/2)
// table look-ups) does not depend on how far apart the amounts are, so it
// serves lists of up to 44 amounts whose totals span a range too long for a
// table of counts (amounts in the millions and more).
#include "match_internal.h"

#include <algorithm>
#include <map>

namespace match_search {
namespace {

constexpr int32_t kMostAmounts = 44;

struct Entry {
    int64_t sum;
    uint32_t mask;
    int32_t size;
};

// By total, then number of amounts, then the combinations' own order: the
// entries for one total and size are in listing order.
bool entry_before(const Entry &a, const Entry &b)
{
    if (a.sum != b.sum) return a.sum < b.sum;
    if (a.size != b.size) return a.size < b.size;
    return earlier_same_size(a.mask, b.mask);
}

struct Key {
    int32_t size;
    uint64_t mask;  // first half in the low bits: the positions in order
    bool operator<(const Key &o) const
    {
        if (size != o.size) return size < o.size;
        return earlier_same_size(mask, o.mask);
    }
};

int popcount(uint64_t m)
{
    int c = 0;
    for (; m != 0; m &= m - 1) ++c;
    return c;
}

class Halves {
public:
    Halves(const Problem &p, Limits &limits)
        : p_(p), limits_(limits), left_sums_(limits), right_(limits)
    {
        left_n_ = p.size() / 2;
        right_n_ = p.size() - left_n_;
    }

    bool build()
    {
        const uint64_t left_count = uint64_t{1} << left_n_, right_count = uint64_t{1} << right_n_;
        if (!left_sums_.assign(left_count, 0)) return false;
        for (uint64_t m = 1; m < left_count; ++m) {
            const int low = __builtin_ctzll(m);
            left_sums_[m] = left_sums_[m & (m - 1)] + p_.amounts[low];
        }
        if (!right_.assign(right_count, Entry{0, 0, 0})) return false;
        // The second half's subsets come out sorted without a sort: the
        // sorted subsets of its first k amounts, and the same with amount k
        // added to each (still sorted, as adding one amount and one size to
        // every entry keeps their order), are merged into the sorted subsets
        // of k + 1 amounts.  The merge runs from the top down in the same
        // array: the slot written is above both entries still to be read.
        // 2^(n/2) steps in all, fewer than a sort's, and the limits are
        // polled inside (a sort of 2^22 entries would be one step of
        // a third of a second).
        Entry *e = right_.data();
        uint64_t steps = 0;
        for (int32_t k = 0; k < right_n_; ++k) {
            const int64_t amount = p_.amounts[left_n_ + k];
            const uint32_t bit = uint32_t{1} << k;
            const int64_t half = int64_t{1} << k;
            int64_t without = half - 1, with = half - 1, to = 2 * half - 1;
            while (with >= 0) {
                if ((++steps & 0xFFFF) == 0 && limits_.stop()) return false;
                const Entry added{e[with].sum + amount, e[with].mask | bit, e[with].size + 1};
                if (without >= 0 && entry_before(added, e[without])) {
                    e[to--] = e[without--];
                } else {
                    e[to--] = added;
                    --with;
                }
            }
        }
        return !limits_.stop();
    }

    // Right entries with this sum and sizes [low_size, high_size].
    std::pair<const Entry *, const Entry *> group(int64_t sum, int32_t low_size, int32_t high_size) const
    {
        const Entry *begin = right_.data(), *end = begin + right_.size();
        const Entry *first = std::lower_bound(begin, end, Entry{sum, 0, low_size},
                                              [](const Entry &a, const Entry &b) {
                                                  return a.sum != b.sum ? a.sum < b.sum : a.size < b.size;
                                              });
        const Entry *last = std::lower_bound(first, end, Entry{sum, 0, high_size + 1},
                                             [](const Entry &a, const Entry &b) {
                                                 return a.sum != b.sum ? a.sum < b.sum : a.size < b.size;
                                             });
        return {first, last};
    }

    // Calls visit(left mask, left sum, left size) for every left subset;
    // false when a limit stopped it.
    template <class Visit>
    bool each_left(Visit visit)
    {
        const uint64_t left_count = uint64_t{1} << left_n_;
        for (uint64_t m = 0; m < left_count; ++m) {
            if (((m & 0xFFF) == 0 && limits_.stop()) || limits_.status() != SUBSETPICK_MATCH_OK) return false;
            visit(m, left_sums_[m], popcount(m));
        }
        return true;
    }

    // The count of combinations with this total, and the first `room` of
    // them in order, in one pass.
    uint64_t exact(int64_t total, size_t room, std::vector<Key> *first)
    {
        uint64_t count = 0;
        std::vector<Key> &heap = *first;  // the worst kept on top
        each_left([&](uint64_t m, int64_t s, int p) {
            const auto g = group(total - s, p_.min_items - p, p_.max_items - p);
            count += static_cast<uint64_t>(g.second - g.first);
            if (room == 0) return;
            for (const Entry *e = g.first; e != g.second; ++e) {
                const Key k{p + e->size, m | (static_cast<uint64_t>(e->mask) << left_n_)};
                if (heap.size() == room) {
                    if (!(k < heap.front())) break;  // the rest of the group comes later still
                    std::pop_heap(heap.begin(), heap.end());
                    heap.pop_back();
                }
                heap.push_back(k);
                std::push_heap(heap.begin(), heap.end());
            }
        });
        std::sort_heap(heap.begin(), heap.end());
        return count;
    }

    uint64_t count_range(int64_t low, int64_t high)
    {
        uint64_t count = 0;
        const Entry *begin = right_.data(), *end = begin + right_.size();
        const int32_t right_n = right_n_;
        each_left([&](uint64_t, int64_t s, int p) {
            const int32_t lo_size = p_.min_items - p, hi_size = p_.max_items - p;
            const Entry *first = std::lower_bound(begin, end, low - s,
                                                  [](const Entry &e, int64_t v) { return e.sum < v; });
            const Entry *last = std::upper_bound(first, end, high - s,
                                                 [](int64_t v, const Entry &e) { return v < e.sum; });
            if (lo_size <= 0 && hi_size >= right_n) {
                count += static_cast<uint64_t>(last - first);
            } else {
                for (const Entry *e = first; e != last && !long_walk(); ++e)
                    if (e->size >= lo_size && e->size <= hi_size) ++count;
            }
        });
        return count;
    }

    // The `room` largest totals not above `ceiling`, largest first, each
    // with its first combination.  One pass: the smallest kept total only
    // rises, so every pair whose total ends up kept is met while walking
    // down from the ceiling, and the walk for one first-half subset stops at
    // the first total below the smallest kept one.
    std::vector<std::pair<int64_t, Key>> closest(int64_t ceiling, size_t room)
    {
        std::map<int64_t, Key> best;
        const Entry *begin = right_.data(), *end = begin + right_.size();
        each_left([&](uint64_t m, int64_t s, int p) {
            const int32_t lo_size = p_.min_items - p, hi_size = p_.max_items - p;
            const Entry *e = std::upper_bound(begin, end, ceiling - s,
                                              [](int64_t v, const Entry &x) { return v < x.sum; });
            while (e != begin && !long_walk()) {
                --e;
                const int64_t t = s + e->sum;
                if (best.size() == room && t < best.begin()->first) break;
                if (e->size < lo_size || e->size > hi_size) continue;
                const Key k{p + e->size, m | (static_cast<uint64_t>(e->mask) << left_n_)};
                auto it = best.find(t);
                if (it != best.end()) {
                    if (k < it->second) it->second = k;
                    continue;
                }
                best.emplace(t, k);
                if (best.size() > room) best.erase(best.begin());
            }
        });
        return std::vector<std::pair<int64_t, Key>>(best.rbegin(), best.rend());
    }

    // Within the tolerance, not exact: by distance from the target, the one
    // below first on a tie, then in the usual order.
    struct Near {
        uint64_t distance;
        bool above;
        Key key;
        int64_t total;
        bool operator<(const Near &o) const
        {
            if (distance != o.distance) return distance < o.distance;
            if (above != o.above) return !above;
            return key < o.key;
        }
    };
    std::vector<Near> best_near(size_t room)
    {
        std::vector<Near> heap;
        const Entry *begin = right_.data(), *end = begin + right_.size();
        const int64_t low = p_.tolerance_low, high = p_.tolerance_high;
        auto distance = [&](int64_t t, bool *above) {
            const int64_t caller = p_.caller_total(t);
            *above = caller > p_.target;
            return *above ? static_cast<uint64_t>(caller) - static_cast<uint64_t>(p_.target)
                          : static_cast<uint64_t>(p_.target) - static_cast<uint64_t>(caller);
        };
        each_left([&](uint64_t m, int64_t s, int p) {
            const int32_t lo_size = p_.min_items - p, hi_size = p_.max_items - p;
            // Below: totals under the target, walking down; above: over it,
            // walking up.  The exact total sits between the two and is left out.
            const Entry *split = std::lower_bound(begin, end, 0, [&](const Entry &e, int) {
                return p_.caller_total(s + e.sum) < p_.target;
            });
            const Entry *up = split;
            while (up != end && p_.caller_total(s + up->sum) == p_.target) ++up;
            const Entry *down = split;
            bool down_open = true, up_open = true;
            while ((down_open || up_open) && !long_walk()) {
                if (down_open && (down == begin || s + (down - 1)->sum < low)) down_open = false;
                if (up_open && (up == end || s + up->sum > high)) up_open = false;
                if (!down_open && !up_open) break;
                bool a_down = false, a_up = false;
                const uint64_t d_down = down_open ? distance(s + (down - 1)->sum, &a_down) : UINT64_MAX;
                const uint64_t d_up = up_open ? distance(s + up->sum, &a_up) : UINT64_MAX;
                const bool take_down = down_open && (!up_open || d_down <= d_up);
                const Entry *e = take_down ? --down : up++;
                const uint64_t d = take_down ? d_down : d_up;
                if (heap.size() == room && d > heap.front().distance) break;
                if (e->size < lo_size || e->size > hi_size) continue;
                const Near n{d, !take_down, Key{p + e->size, m | (static_cast<uint64_t>(e->mask) << left_n_)},
                             s + e->sum};
                if (heap.size() == room) {
                    if (!(n < heap.front())) continue;
                    std::pop_heap(heap.begin(), heap.end());
                    heap.pop_back();
                }
                heap.push_back(n);
                std::push_heap(heap.begin(), heap.end());
            }
        });
        std::sort_heap(heap.begin(), heap.end());
        return heap;
    }

    Combination combination(const Key &k, int64_t total) const
    {
        Combination c;
        c.free_total = total;
        for (uint64_t m = k.mask; m != 0; m &= m - 1) c.positions.push_back(__builtin_ctzll(m));
        return c;
    }

private:
    // A walk over the second half for one first-half subset can pass
    // millions of entries: the limits are polled inside it too.
    bool long_walk() { return (++walk_steps_ & 0xFFFF) == 0 && limits_.stop(); }

    const Problem &p_;
    Limits &limits_;
    uint64_t walk_steps_ = 0;
    Booked<int64_t> left_sums_;
    Booked<Entry> right_;
    int32_t left_n_ = 0, right_n_ = 0;
};

}  // namespace

HalvesPlan plan_halves(const Problem &p, uint64_t memory_limit)
{
    HalvesPlan plan;
    if (p.size() > kMostAmounts) return plan;
    const int32_t left_n = p.size() / 2, right_n = p.size() - left_n;
    const double left = static_cast<double>(uint64_t{1} << left_n);
    const double right = static_cast<double>(uint64_t{1} << right_n);
    const double bytes = left * sizeof(int64_t) + right * sizeof(Entry);
    plan.bytes = static_cast<uint64_t>(bytes);
    plan.fits = bytes <= static_cast<double>(memory_limit);
    // Sorting the second half, then a binary search per first-half subset
    // and list.
    plan.work = right * (right_n + 1) + left * (right_n + 1) * 3;
    return plan;
}

void search_halves(const Problem &p, Limits &limits, Outcome *outcome)
{
    outcome->method = SUBSETPICK_MATCH_METHOD_HALVES;
    Halves h(p, limits);
    if (!h.build()) return;
    std::vector<Key> first;
    if (p.exact_possible) outcome->exact_count = h.exact(p.exact, static_cast<size_t>(p.limit), &first);
    if (limits.status() != SUBSETPICK_MATCH_OK) return;
    if (p.has_tolerance) {
        outcome->tolerance_count = h.count_range(p.tolerance_low, p.tolerance_high);
        if (p.exact_possible && p.exact >= p.tolerance_low && p.exact <= p.tolerance_high)
            outcome->tolerance_count -= outcome->exact_count;
    }
    if (p.limit == 0 || limits.status() != SUBSETPICK_MATCH_OK) return;
    const size_t room = static_cast<size_t>(p.limit);

    if (outcome->exact_count > 0) {
        for (const Key &k : first) outcome->exact.push_back(h.combination(k, p.exact));
    } else {
        for (const auto &c : h.closest(p.closest_ceiling, room)) outcome->closest.push_back(h.combination(c.second, c.first));
    }
    if (p.has_tolerance && outcome->tolerance_count > 0 && limits.status() == SUBSETPICK_MATCH_OK) {
        for (const auto &n : h.best_near(room)) outcome->tolerance.push_back(h.combination(n.key, n.total));
    }
}

}  // namespace match_search
