// Search over the range of reachable sums: a table of counts per total (one
// row per number of amounts when the caller bounds it), then bit sets of the
// totals each tail of the list can reach with each number of amounts, which
// let the listing go straight to the combinations that exist, in order,
// without ever entering a dead branch.
//
// Cost: the number of free amounts times the width of the range of totals
// (times the number of rows when the number of amounts is bounded).  For
// invoice lists (a few hundred amounts, totals up to some 10^6 cents) that is
// milliseconds; for long ranges with few amounts the halves search is used.
#include "match_internal.h"

#include <algorithm>
#include <memory>

namespace match_search {
namespace {

// Totals the count table holds: from the sum of the negatives (no total is
// lower) up to the largest total a list can use.  Negatives are added first,
// so that afterwards every step only raises a total and totals above the
// window can be dropped; while the negatives are added totals stay <= 0,
// hence the window reaches up to 0 at least.
struct Window {
    int64_t low = 0;
    int64_t high = -1;
    uint64_t width() const { return high < low ? 0 : static_cast<uint64_t>(high - low) + 1; }
};

Window count_window(const Problem &p)
{
    Window w;
    w.low = p.negative_sum;
    w.high = std::min(p.positive_sum, std::max<int64_t>(p.upper_useful(), 0));
    if (p.upper_useful() < p.negative_sum) w.high = w.low - 1;
    return w;
}

// Totals of tails of the list, for the listing: a tail's total q joins a
// head's total h >= the sum of the negatives, and h + q must not exceed the
// largest useful total.
Window tail_window(const Problem &p)
{
    Window w;
    w.low = p.negative_sum;
    const int64_t useful = p.upper_useful();
    w.high = useful - p.positive_sum > p.negative_sum ? p.positive_sum : useful - p.negative_sum;
    return w;
}

bool bounded_sizes(const Problem &p) { return p.min_items > 1 || p.max_items < p.size(); }

int32_t count_rows(const Problem &p) { return bounded_sizes(p) ? p.max_items + 1 : 1; }

class CountTable {
public:
    CountTable(const Problem &p, Limits &limits) : p_(p), limits_(limits), cells_(limits) {}

    bool build()
    {
        window_ = count_window(p_);
        bounded_ = bounded_sizes(p_);
        rows_ = count_rows(p_);
        const uint64_t width = window_.width();
        if (width == 0) return true;
        if (width > UINT64_MAX / 8 / static_cast<uint64_t>(rows_) ||
            !cells_.assign(width * static_cast<uint64_t>(rows_), 0)) {
            limits_.fail(SUBSETPICK_MATCH_E_MEMORY);
            return false;
        }
        width_ = static_cast<size_t>(width);
        cells_[index(0, -window_.low)] = 1;  // the empty combination, total 0
        reached_low_ = reached_high_ = -window_.low;

        std::vector<int32_t> order;
        for (int32_t i = 0; i < p_.size(); ++i)
            if (p_.amounts[i] < 0) order.push_back(i);
        for (int32_t i = 0; i < p_.size(); ++i)
            if (p_.amounts[i] >= 0) order.push_back(i);
        int32_t added = 0;
        for (int32_t i : order) {
            if (limits_.stop()) return false;
            ++added;
            add(p_.amounts[i], std::min(added, rows_ - 1));
        }
        return true;
    }

    // Combinations of an allowed number of amounts with this free total.
    uint64_t count(int64_t total) const
    {
        if (width_ == 0 || total < window_.low || total > window_.high) return 0;
        if (!bounded_) {
            uint64_t c = cells_[index(0, total - window_.low)];
            if (total == 0 && p_.min_items >= 1 && c != kSaturated) --c;  // not the empty one
            return c;
        }
        uint64_t c = 0;
        for (int32_t r = std::max(p_.min_items, 0); r <= p_.max_items; ++r)
            c = add_saturating(c, cells_[index(r, total - window_.low)]);
        return c;
    }

    const Window &window() const { return window_; }

private:
    size_t index(int32_t row, int64_t offset) const
    {
        return static_cast<size_t>(row) * width_ + static_cast<size_t>(offset);
    }

    // One amount joins: each combination so far may take it or not.  With a
    // single row the table is updated in place, in the direction that reads
    // only cells not yet updated; with rows per number of amounts each row
    // reads the one below, which is updated after it.  Only the span of
    // totals reached so far is read (for invoices the first amounts reach a
    // small part of the range).
    void add(int64_t amount, int32_t top_row)
    {
        uint64_t *c = cells_.data();
        const int64_t w = static_cast<int64_t>(width_);
        // Totals this amount writes: the reached span moved by it, inside
        // the table; reading s - amount stays inside the reached span.
        const int64_t first = std::max<int64_t>(reached_low_ + amount, 0);
        const int64_t last = std::min<int64_t>(reached_high_ + amount, w - 1);
        if (first > last) return;
        const int32_t bottom = bounded_ ? 1 : 0;
        for (int32_t r = bounded_ ? top_row : 0; r >= bottom; --r) {
            uint64_t *to = c + static_cast<size_t>(r) * width_;
            const uint64_t *from = bounded_ ? c + static_cast<size_t>(r - 1) * width_ : to;
            if (amount > 0 || (bounded_ && amount == 0)) {
                for (int64_t s = last; s >= first; --s) to[s] = add_saturating(to[s], from[s - amount]);
            } else if (amount < 0) {
                for (int64_t s = first; s <= last; ++s) to[s] = add_saturating(to[s], from[s - amount]);
            } else {
                for (int64_t s = first; s <= last; ++s) to[s] = add_saturating(to[s], to[s]);
            }
        }
        reached_low_ = std::min(reached_low_, first);
        reached_high_ = std::max(reached_high_, last);
    }

    const Problem &p_;
    Limits &limits_;
    Booked<uint64_t> cells_;
    Window window_;
    bool bounded_ = false;  // one row per number of amounts
    int64_t reached_low_ = 0, reached_high_ = 0;  // span of totals with a combination, as offsets
    int32_t rows_ = 1;
    size_t width_ = 0;
};

// reach(i, r): the totals that exactly r amounts among positions i..
// reach.  Built one number of amounts at a time (row r needs only row r-1),
// so that listing combinations of few amounts never pays for large ones.
// Row r only spans the totals r amounts can make at all (from the r
// smallest to the r largest amounts of the whole list): for invoices, rows of
// few amounts are a fraction of the full range.
class TailSets {
public:
    // Focused on combinations of `size` amounts with this total (size < 0:
    // any).  A walk towards them that has r amounts left has taken size - r
    // already, so the rest it asks about is the total less some sum of
    // size - r amounts: row r needs only those totals, and the rows hold
    // a fraction of the bits (about half, for twenty of 200 amounts).  Every
    // bit a walk asks about is still right: it derives from totals less a
    // sum of one more amount, which the row below keeps.
    TailSets(const Problem &p, Limits &limits, int32_t size = -1, int64_t total = 0)
        : p_(p), limits_(limits), window_(tail_window(p)), focus_size_(size), focus_total_(total)
    {
        sorted_ = p.amounts;
        std::sort(sorted_.begin(), sorted_.end());
    }

    int32_t rows() const { return static_cast<int32_t>(layers_.size()) - 1; }
    void clear() { layers_.clear(); }

    // Bytes of the rows a listing of this total needs at the least: up to
    // the fewest amounts whose largest values reach it.
    double least_bytes(int64_t total) const
    {
        const int32_t n = p_.size();
        double bytes = 0;
        int64_t largest = 0;
        for (int32_t r = 0; r <= n; ++r) {
            const Window w = row_window(r);
            bytes += static_cast<double>(std::min(n + 1, n - r + 2)) * static_cast<double>((w.width() + 63) / 64) * 8;
            if (r >= p_.min_items && largest >= total) break;
            if (r < n) largest += sorted_[sorted_.size() - 1 - static_cast<size_t>(r)];
        }
        return bytes;
    }

    // Adds rows up to `rows`; false when a limit stopped it.
    bool grow(int32_t rows)
    {
        const int32_t n = p_.size();
        while (this->rows() < rows) {
            if (limits_.stop()) return false;
            const int32_t r = this->rows() + 1;
            layers_.emplace_back(new Layer(limits_));
            Layer &layer = *layers_.back();
            layer.window = row_window(r);
            layer.words = static_cast<size_t>((layer.window.width() + 63) / 64);
            // r amounts from positions i.. exist only for i <= n - r; one
            // empty set after those is where the recursion starts.
            layer.positions = std::min(n + 1, n - r + 2);
            if (!layer.bits.assign(static_cast<uint64_t>(layer.positions) * layer.words, 0)) return false;
            if (layer.words == 0) continue;
            if (r == 0) {
                for (int32_t i = 0; i <= n; ++i) set(word_at(i, 0), 0 - layer.window.low);
                continue;
            }
            // Positions i.. take r amounts either without i, or with i and
            // r-1 amounts after it.
            const Layer &below = *layers_[static_cast<size_t>(r - 1)];
            for (int32_t i = n - r; i >= 0; --i) {
                std::copy(word_at(i + 1, r), word_at(i + 1, r) + layer.words, word_at(i, r));
                if (below.words == 0) continue;
                // Total t here is total t - amount of the row below.
                const int64_t shift = p_.amounts[i] + below.window.low - layer.window.low;
                or_shifted(word_at(i, r), layer, word_at(i + 1, r - 1), below, shift);
            }
        }
        return true;
    }

    bool has(int32_t i, int32_t r, int64_t total) const
    {
        const Layer &layer = *layers_[static_cast<size_t>(r)];
        if (i >= layer.positions || total < layer.window.low || total > layer.window.high) return false;
        const uint64_t bit = static_cast<uint64_t>(total - layer.window.low);
        return (word_at(i, r)[bit / 64] >> (bit % 64)) & 1u;
    }

    // The rows for none and one amount, which every listing needs.
    static uint64_t first_rows_bytes(const Problem &p)
    {
        int64_t low = 0, high = 0;
        for (int64_t a : p.amounts) {
            low = std::min(low, a);
            high = std::max(high, a);
        }
        const Window w = tail_window(p);
        const uint64_t width = static_cast<uint64_t>(std::min(high, w.high) - std::max(low, w.low)) + 1;
        return (static_cast<uint64_t>(p.size()) + 1) * ((width + 63) / 64 + 1) * 8;
    }

private:
    struct Layer {
        explicit Layer(Limits &limits) : bits(limits) {}
        Booked<uint64_t> bits;
        Window window;
        size_t words = 0;
        int32_t positions = 0;
    };

    Window row_window(int32_t r) const
    {
        // Sums of the r smallest and of the r largest amounts bound every
        // total of r amounts; they cannot overflow (each is a part of the
        // checked negative or positive sum, or lies between them).
        int64_t low = 0, high = 0;
        for (int32_t k = 0; k < r && k < p_.size(); ++k) {
            low += sorted_[static_cast<size_t>(k)];
            high += sorted_[sorted_.size() - 1 - static_cast<size_t>(k)];
        }
        Window w;
        w.low = std::max(low, window_.low);
        w.high = std::min(high, window_.high);
        if (focus_size_ >= 0) {
            // The rest after size - r amounts taken.
            int64_t taken_low = 0, taken_high = 0;
            for (int32_t k = 0; k < focus_size_ - r && k < p_.size(); ++k) {
                taken_low += sorted_[static_cast<size_t>(k)];
                taken_high += sorted_[sorted_.size() - 1 - static_cast<size_t>(k)];
            }
            if (r > focus_size_) return Window{0, -1};
            // Differences of checked sums: within the checked spread.
            w.low = std::max(w.low, focus_total_ - taken_high);
            w.high = std::min(w.high, focus_total_ - taken_low);
        }
        return w;
    }

    uint64_t *word_at(int32_t i, int32_t r)
    {
        Layer &l = *layers_[static_cast<size_t>(r)];
        return l.bits.data() + static_cast<size_t>(i) * l.words;
    }
    const uint64_t *word_at(int32_t i, int32_t r) const
    {
        const Layer &l = *layers_[static_cast<size_t>(r)];
        return l.bits.data() + static_cast<size_t>(i) * l.words;
    }
    void set(uint64_t *w, int64_t bit) { w[bit / 64] |= uint64_t{1} << (bit % 64); }

    // Bits offset .. offset+63 of a bit array, zero outside it.
    static uint64_t bits_at(const uint64_t *w, size_t words, int64_t offset)
    {
        const int64_t total_bits = static_cast<int64_t>(words) * 64;
        if (offset <= -64 || offset >= total_bits) return 0;
        const int64_t q = floor_div(offset, 64);
        const int r = static_cast<int>(offset - q * 64);
        const uint64_t lo = q >= 0 && q < static_cast<int64_t>(words) ? w[q] : 0;
        const uint64_t hi = q + 1 >= 0 && q + 1 < static_cast<int64_t>(words) ? w[q + 1] : 0;
        return r == 0 ? lo : (lo >> r) | (hi << (64 - r));
    }

    // to |= from moved up by shift bits (down for a negative shift); bits
    // outside the row are dropped.
    static void or_shifted(uint64_t *to, const Layer &to_layer, const uint64_t *from, const Layer &from_layer,
                           int64_t shift)
    {
        const int64_t width = static_cast<int64_t>(to_layer.window.width());
        const int64_t from_width = static_cast<int64_t>(from_layer.window.width());
        if (shift >= width || shift + from_width <= 0) return;
        // Only the words of `to` that the moved bits reach.
        const int64_t first = std::max<int64_t>(shift, 0) / 64;
        const int64_t last = std::min<int64_t>(shift + from_width - 1, width - 1) / 64;
        for (int64_t k = first; k <= last; ++k) to[k] |= bits_at(from, from_layer.words, k * 64 - shift);
        const uint64_t tail_bits = static_cast<uint64_t>(width) % 64;
        if (tail_bits != 0) to[to_layer.words - 1] &= (uint64_t{1} << tail_bits) - 1;
    }

    const Problem &p_;
    Limits &limits_;
    Window window_;
    int32_t focus_size_ = -1;
    int64_t focus_total_ = 0;
    std::vector<int64_t> sorted_;
    std::vector<std::unique_ptr<Layer>> layers_;
};

class Lister {
public:
    Lister(const Problem &p, Limits &limits, int32_t size = -1, int64_t total = 0)
        : p_(p), limits_(limits), tails_(p, limits, size, total)
    {
    }

    bool ensure(int32_t rows) { return tails_.grow(rows); }
    void release() { tails_.clear(); }
    double least_bytes(int64_t total) const { return tails_.least_bytes(total); }

    // Appends, in order (in reverse order when `backwards`), up to `room`
    // combinations of `size` free amounts with this total.  False when a
    // limit stopped it.
    bool list(int32_t size, int64_t total, size_t room, std::vector<Combination> *out, bool backwards = false)
    {
        if (!ensure(size)) return false;
        if (!tails_.has(0, size, total)) return true;
        backwards_ = backwards;
        room_ = room;
        out_ = out;
        chosen_.clear();
        total_ = total;
        walk(0, size, total);
        return limits_.status() == SUBSETPICK_MATCH_OK;
    }

    // The smallest number of amounts (within the bounds) with this total,
    // or -1.
    int32_t fewest(int64_t total)
    {
        for (int32_t size = std::max(p_.min_items, 0); size <= p_.max_items; ++size) {
            if (!ensure(size)) return -1;
            if (tails_.has(0, size, total)) return size;
        }
        return -1;
    }

    // The largest number of amounts, at most `most`, with this total, or -1.
    int32_t largest(int64_t total, int32_t most, int32_t fewest_allowed)
    {
        if (!ensure(most)) return -1;
        for (int32_t size = most; size >= fewest_allowed; --size)
            if (tails_.has(0, size, total)) return size;
        return -1;
    }

private:
    // Smallest next position first (largest first backwards): the tail sets
    // say whether a choice can be completed, so every branch entered ends in
    // a combination.
    void walk(int32_t from, int32_t left, int64_t rest)
    {
        if (left == 0) {
            out_->push_back(Combination{total_, chosen_});
            --room_;
            return;
        }
        if ((++steps_ & 1023) == 0 && limits_.stop()) return;
        const int32_t n = p_.size();
        const int32_t step = backwards_ ? -1 : 1;
        for (int32_t j = backwards_ ? n - left : from; j >= from && j + left <= n && room_ > 0; j += step) {
            if (!tails_.has(j + 1, left - 1, rest - p_.amounts[j])) continue;
            chosen_.push_back(j);
            walk(j + 1, left - 1, rest - p_.amounts[j]);
            chosen_.pop_back();
            if (limits_.status() != SUBSETPICK_MATCH_OK) return;
        }
    }

    const Problem &p_;
    Limits &limits_;
    TailSets tails_;
    std::vector<int32_t> chosen_;
    std::vector<Combination> *out_ = nullptr;
    size_t room_ = 0;
    int64_t total_ = 0;
    uint64_t steps_ = 0;
    bool backwards_ = false;
};

// Every combination of one total, in order, until `room` rows are filled or
// `count` combinations are listed.
bool list_total(const Problem &p, Lister &lister, int64_t total, uint64_t count, size_t room,
                std::vector<Combination> *out)
{
    const size_t start = out->size();
    for (int32_t size = std::max(p.min_items, 0); size <= p.max_items; ++size) {
        const size_t listed = out->size() - start;
        if (listed >= room || listed >= count) break;
        if (!lister.list(size, total, room - listed, out)) return false;
    }
    return true;
}

// The same for the one exact total.  First with rows shared by every
// number of amounts (built once, as far as the sizes listed need); when
// those outgrow the ceiling, again with tail sets focused on each number of
// amounts in turn (and freed before the next): long combinations over a
// wide range fit where one set of rows for every size would not.  Focused
// rows are rebuilt for each size, which costs more for short combinations,
// hence not the first choice unless the shared rows would take a good part
// of the ceiling from the start.
bool list_exact(const Problem &p, Limits &limits, Lister &shared, int64_t total, uint64_t count, size_t room,
                std::vector<Combination> *out)
{
    const size_t start = out->size();
#if defined(SUBSETPICK_MATCH_FORCE_FOCUSED) && SUBSETPICK_MATCH_FORCE_FOCUSED
    // Test builds: focused rows for every input, so that they meet the whole
    // table of cases.
    const bool heavy = true;
#else
    const bool heavy = shared.least_bytes(total) > static_cast<double>(limits.ceiling()) / 4;
#endif
    if (!heavy && list_total(p, shared, total, count, room, out)) return true;
    shared.release();
    if (!heavy && limits.status() != SUBSETPICK_MATCH_E_MEMORY) return false;
    limits.clear_memory_failure();
    out->resize(start);
    for (int32_t size = std::max(p.min_items, 0); size <= p.max_items; ++size) {
        const size_t listed = out->size() - start;
        if (listed >= room || listed >= count) break;
        Lister focused(p, limits, size, total);
        if (!focused.list(size, total, room - listed, out)) return false;
    }
    return true;
}

// The complement of a combination (the free amounts it leaves out) has
// the total of all free amounts minus its total, and the complements of a
// list in order are in reverse order: more amounts left out is fewer taken,
// and of two combinations of one size, the one holding the smallest label
// that only one of them holds leaves that label out of its complement.  So
// when the target lies near the top of the range (a payment of nearly the
// whole list, or more than all of it) the combinations are found as
// complements of totals near the bottom, over a window as wide as the
// distance from the top instead of as wide as the whole range.  The number
// of amounts is not bounded here (the complement of a bound would need a
// row of counts per number of amounts).
class Complements {
public:
    Complements(const Problem &p, Limits &limits) : p_(p), limits_(limits)
    {
        all_ = p.negative_sum + p.positive_sum;
        // Complements of totals up to the ceiling have totals from `floor_`
        // up; a ceiling above every total puts it at the bottom of the range.
        floor_ = all_ - std::min(p.closest_ceiling, p.positive_sum);
    }

    // Width of the plain search's table, and of the first window here.
    static uint64_t plain_width(const Problem &p) { return count_window(p).width(); }

    // False when the window had to grow as wide as the plain table's, which
    // is then the cheaper search; true when done (or stopped by a limit).
    bool search(Outcome *outcome)
    {
        const uint64_t plain = plain_width(p_);
        const bool exact_in_reach = p_.exact_possible && p_.exact >= p_.negative_sum &&
                                    p_.exact <= p_.positive_sum;
        // A first window a thousandth of the plain one, doubled until it
        // holds enough totals: the totals near the bottom are dense for
        // lists of money, so one or two rounds suffice.
        int64_t spread = std::max<int64_t>(static_cast<int64_t>(plain >> 10), 1);
        for (;;) {
            Problem q = p_;
            q.min_items = 0;  // the complement of every free amount taken
            q.max_items = q.size();
            q.has_tolerance = false;
            q.exact_possible = false;
            q.closest_ceiling = spread >= p_.positive_sum - floor_ ? p_.positive_sum : floor_ + spread;
            if (count_window(q).width() >= plain) return false;
            CountTable table(q, limits_);
            if (!table.build()) return true;
            if (exact_in_reach) outcome->exact_count = count(table, floor_);
            if (p_.limit == 0) return true;
            Lister lister(q, limits_);
            const size_t room = static_cast<size_t>(p_.limit);
            if (outcome->exact_count > 0) {
                list_exact(lister, outcome->exact_count, room, &outcome->exact);
                return true;
            }
            std::vector<int64_t> totals;
            for (int64_t t = floor_; t <= q.closest_ceiling && totals.size() < room; ++t) {
                if (((t - floor_) & 0xFFFFF) == 0 && limits_.stop()) return true;
                if (count(table, t) > 0) totals.push_back(t);
            }
            if (totals.size() < room && q.closest_ceiling < p_.positive_sum) {
                spread *= 2;
                continue;
            }
            for (int64_t t : totals) {
                // The first combination of a total is the complement of its
                // last: the most amounts, then the backward walk's first.
                const int32_t size = lister.largest(t, most_left_out(t), 0);
                std::vector<Combination> found;
                if (size < 0 || !lister.list(size, t, 1, &found, true)) return true;
                outcome->closest.push_back(complement(found.front()));
            }
            return true;
        }
    }

private:
    // Combinations with this total of complements, not counting the empty
    // combination (the complement of taking every free amount) when the
    // caller's bounds exclude it.
    uint64_t count(const CountTable &table, int64_t complement_total) const
    {
        uint64_t c = table.count(complement_total);
        if (complement_total == all_ && p_.min_items >= 1 && c != kSaturated) --c;
        return c;
    }

    // Leaving out every free amount means taking none, which the bounds may
    // exclude; that complement alone has the total of all free amounts.
    int32_t most_left_out(int64_t complement_total) const
    {
        return complement_total == all_ && p_.min_items >= 1 ? p_.size() - 1 : p_.size();
    }

    void list_exact(Lister &lister, uint64_t count, size_t room, std::vector<Combination> *out)
    {
        std::vector<Combination> found;
        for (int32_t size = most_left_out(floor_); size >= 0; --size) {
            if (found.size() >= room || found.size() >= count) break;
            if (!lister.list(size, floor_, room - found.size(), &found, true)) return;
        }
        for (const Combination &c : found) out->push_back(complement(c));
    }

    Combination complement(const Combination &left_out) const
    {
        Combination c;
        c.free_total = all_ - left_out.free_total;
        size_t k = 0;
        for (int32_t i = 0; i < p_.size(); ++i) {
            if (k < left_out.positions.size() && left_out.positions[k] == i) {
                ++k;
                continue;
            }
            c.positions.push_back(i);
        }
        return c;
    }

    const Problem &p_;
    Limits &limits_;
    int64_t all_ = 0;
    int64_t floor_ = 0;
};

}  // namespace

SumsPlan plan_sums(const Problem &p, uint64_t memory_limit)
{
    SumsPlan plan;
    const uint64_t width = count_window(p).width();
    const uint64_t rows = static_cast<uint64_t>(count_rows(p));
    const double cells = static_cast<double>(width) * static_cast<double>(rows);
    // Listing needs at least the rows for none and for one amount.
    const double tail = p.limit > 0 ? static_cast<double>(TailSets::first_rows_bytes(p)) : 0.0;
    const double bytes = cells * 8 + tail;
    plan.bytes = bytes > 1e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
    plan.fits = bytes <= static_cast<double>(memory_limit);
    plan.work = cells * std::max(p.size(), 1);
    return plan;
}

void search_sums(const Problem &p, Limits &limits, Outcome *outcome)
{
    outcome->method = SUBSETPICK_MATCH_METHOD_SUMS;
    if (!p.has_tolerance && !bounded_sizes(p)) {
        Complements complements(p, limits);
        if (complements.search(outcome)) return;
        *outcome = Outcome();
        outcome->method = SUBSETPICK_MATCH_METHOD_SUMS;
    }
    CountTable table(p, limits);
    if (!table.build()) return;

    if (p.exact_possible) outcome->exact_count = table.count(p.exact);
    const Window &w = table.window();
    if (p.has_tolerance) {
        const int64_t low = std::max(p.tolerance_low, w.low), high = std::min(p.tolerance_high, w.high);
        for (int64_t t = low; t <= high; ++t) {
            if (p.exact_possible && t == p.exact) continue;
            outcome->tolerance_count = add_saturating(outcome->tolerance_count, table.count(t));
            if (((t - low) & 0xFFFFF) == 0 && limits.stop()) return;
        }
    }
    if (p.limit == 0) return;

    Lister lister(p, limits);
    const size_t room = static_cast<size_t>(p.limit);
    if (outcome->exact_count > 0) {
        if (!list_exact(p, limits, lister, p.exact, outcome->exact_count, room, &outcome->exact)) return;
    } else {
        // The totals closest below the target, one combination each.
        for (int64_t t = std::min(p.closest_ceiling, w.high); t >= w.low; --t) {
            if (outcome->closest.size() >= room) break;
            if (((w.high - t) & 0xFFFFF) == 0 && limits.stop()) return;
            if (table.count(t) == 0) continue;
            const int32_t size = lister.fewest(t);
            if (size < 0 || !lister.list(size, t, 1, &outcome->closest)) return;
        }
    }

    if (p.has_tolerance && outcome->tolerance_count > 0) {
        // Totals by their distance from the target, the one below first on a
        // tie; each total's combinations in order.
        const int64_t low = std::max(p.tolerance_low, w.low), high = std::min(p.tolerance_high, w.high);
        int64_t below = std::min(high, p.exact_possible ? p.exact - 1 : p.closest_ceiling);
        int64_t above = std::max(low, p.exact_possible ? p.exact + 1 : p.closest_ceiling + 1);
        uint64_t steps = 0;
        while (outcome->tolerance.size() < room && (below >= low || above <= high)) {
            if ((++steps & 0xFFFFF) == 0 && limits.stop()) return;
            bool take_below = below >= low;
            if (take_below && above <= high) {
                take_below = p.target - p.caller_total(below) <= p.caller_total(above) - p.target;
            }
            const int64_t t = take_below ? below-- : above++;
            const uint64_t c = table.count(t);
            if (c == 0) continue;
            if (!list_total(p, lister, t, c, room - outcome->tolerance.size(), &outcome->tolerance)) return;
        }
    }
}

}  // namespace match_search
