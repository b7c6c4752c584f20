// Memory discipline: the routine touches the caller's three arrays and
// nothing around them, and never the item values after the one that ends the
// list (only the target behind them).
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SUBSETPICK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUBSETPICK_TEST_ASAN 1
#endif
#endif
#ifndef SUBSETPICK_TEST_ASAN
#define SUBSETPICK_TEST_ASAN 0
#endif
#if SUBSETPICK_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define SUBSETPICK_TEST_VALGRIND 1
#endif
#endif
#ifndef SUBSETPICK_TEST_VALGRIND
#define SUBSETPICK_TEST_VALGRIND 0
#endif

namespace {

using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

constexpr unsigned char kCanary = 0xA5;

// One read-write page between two inaccessible ones.  An array placed flush
// against the page's end faults on the first byte read or written past it;
// one placed at the page's start faults on the first byte before it.  The
// rest of the page holds canary bytes, which catch stray writes farther off.
class GuardedPage {
public:
    GuardedPage()
    {
        pageSize_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *p = mmap(nullptr, 3 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        if (p == MAP_FAILED) {
            return;
        }
        base_ = static_cast<unsigned char *>(p);
        if (mprotect(base_, pageSize_, PROT_NONE) != 0 ||
            mprotect(base_ + 2 * pageSize_, pageSize_, PROT_NONE) != 0) {
            munmap(base_, 3 * pageSize_);
            base_ = nullptr;
            return;
        }
        std::memset(page(), kCanary, pageSize_);
    }
    ~GuardedPage()
    {
        if (base_ != nullptr) {
            munmap(base_, 3 * pageSize_);
        }
    }
    GuardedPage(const GuardedPage &) = delete;
    GuardedPage &operator=(const GuardedPage &) = delete;

    bool ok() const { return base_ != nullptr; }

    template <typename T>
    T *place(const T &content, bool flushAgainstEnd)
    {
        offset_ = flushAgainstEnd ? pageSize_ - sizeof(T) : 0;
        size_ = sizeof(T);
        std::memcpy(page() + offset_, &content, sizeof(T));
        return reinterpret_cast<T *>(page() + offset_);
    }

    // Offsets of bytes outside the placed array that no longer hold the canary.
    std::string damage() const
    {
        std::string report;
        for (size_t i = 0; i < pageSize_; ++i) {
            if ((i < offset_ || i >= offset_ + size_) && page()[i] != kCanary) {
                report += std::to_string(static_cast<long>(i) - static_cast<long>(offset_)) + " ";
            }
        }
        return report;
    }

private:
    unsigned char *page() const { return base_ + pageSize_; }

    unsigned char *base_ = nullptr;
    size_t pageSize_ = 0;
    size_t offset_ = 0;
    size_t size_ = 0;
};

TEST(GuardZones, EachArrayFlushAgainstAnInaccessiblePage)
{
    for (const bool atEnd : {true, false}) {
        for (const SelectionCase &c : selection_cases::allCases()) {
            SCOPED_TRACE(std::string(c.why) + (atEnd ? ", arrays end at a guard page" :
                                                       ", arrays start at a guard page"));
            GuardedPage blockPage, indexPage, sumPage;
            ASSERT_TRUE(blockPage.ok() && indexPage.ok() && sumPage.ok());
            // Output tables full of junk: the call must overwrite every entry.
            CallOutcome junk = selection_cases::runCase(
                [](ItemBlock *, IndexTable *, SumTable *) { return int32_t{0}; }, c);
            ItemBlock *block = blockPage.place(junk.block, atEnd);
            IndexTable *indexTable = indexPage.place(junk.indexTable, atEnd);
            SumTable *sumTable = sumPage.place(junk.sumTable, atEnd);

            CallOutcome out;
            out.result = subsetpick(block, indexTable, sumTable);
            out.block = *block;
            out.indexTable = *indexTable;
            out.sumTable = *sumTable;
            EXPECT_EQ("", selection_cases::differences(c, out));
            EXPECT_EQ("", blockPage.damage()) << "bytes written around the ItemBlock";
            EXPECT_EQ("", indexPage.damage()) << "bytes written around the IndexTable";
            EXPECT_EQ("", sumPage.damage()) << "bytes written around the SumTable";
        }
    }
}

// Counts the process's own reads and writes of up to four small address
// ranges with the processor's debug registers (perf breakpoints).
class Watchpoints {
public:
    static constexpr int kMax = 4;  // x86 has four debug address registers

    // Covers [begin, end) from the start, with as many aligned ranges of 4 or
    // 8 bytes as the registers allow; returns the number of bytes covered.
    size_t watch(const void *begin, const void *end)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(begin);
        const uintptr_t e = reinterpret_cast<uintptr_t>(end);
        while (a < e && count_ < kMax) {
            const uint64_t len = (a % 8 == 0 && a + 8 <= e) ? HW_BREAKPOINT_LEN_8 : HW_BREAKPOINT_LEN_4;
            perf_event_attr attr;
            std::memset(&attr, 0, sizeof attr);
            attr.type = PERF_TYPE_BREAKPOINT;
            attr.size = sizeof attr;
            attr.bp_type = HW_BREAKPOINT_RW;
            attr.bp_addr = a;
            attr.bp_len = len;
            attr.disabled = 1;
            attr.exclude_kernel = 1;
            attr.exclude_hv = 1;
            const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
            if (fd < 0) {
                break;
            }
            fds_[count_++] = fd;
            a += len;
        }
        // Some machines (emulators, valgrind) accept the breakpoints but never
        // count: a deliberate read must show up, or nothing counts as watched.
        enable();
        const float seen = *static_cast<const volatile float *>(begin);
        (void)seen;
        if (a == reinterpret_cast<uintptr_t>(begin) || disableAndCount() == 0) {
            closeAll();
            return 0;
        }
        return a - reinterpret_cast<uintptr_t>(begin);
    }
    void enable()
    {
        for (int i = 0; i < count_; ++i) {
            ioctl(fds_[i], PERF_EVENT_IOC_RESET, 0);
            ioctl(fds_[i], PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    long long disableAndCount()
    {
        long long total = 0;
        for (int i = 0; i < count_; ++i) {
            ioctl(fds_[i], PERF_EVENT_IOC_DISABLE, 0);
            long long n = 0;
            if (read(fds_[i], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
                total += n;
            }
        }
        return total;
    }
    ~Watchpoints() { closeAll(); }

private:
    void closeAll()
    {
        for (int i = 0; i < count_; ++i) {
            close(fds_[i]);
        }
        count_ = 0;
    }

    int fds_[kMax] = {};
    int count_ = 0;
};

// Where the hardware allows, the first item values after the terminator are
// watched; under AddressSanitizer all of them are poisoned, and under
// valgrind marked inaccessible, so any read of them is reported there.
TEST(AfterTheTerminator, ItemValuesAreNeverTouched)
{
    struct Row {
        const char *why;
        int terminatorAt;
        float terminator;
    };
    const Row rows[] = {
        {"empty list: only items[0] and the target may be read", 0, 0.0f},
        {"one item then -0", 1, -0.0f},
        {"five items then NaN", 5, selection_cases::kNaN},
        {"24 items then 0: the rest of the last 32 bytes", 24, 0.0f},
        {"31 items then 0 at the last item position", 31, 0.0f},
    };
    bool watchedSomething = false;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        // Ones with target 3: five totals of 3 come up early, so even 31
        // items finish at once.
        SelectionCase c{row.why, selection_cases::repeated(1.0f, row.terminatorAt, false), 3.0f, {}, {}};
        c.items.push_back(row.terminator);
        CallOutcome want = selection_cases::runCase(
            [](ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }, c);

        // Heap storage, 16-byte aligned: poisoning works in 8-byte granules.
        std::unique_ptr<ItemBlock> block(new ItemBlock(selection_cases::blockFor(c)));
        IndexTable indexTable;
        SumTable sumTable;
        float *after = block->items + row.terminatorAt + 1;
        float *end = block->items + 32;
        const size_t afterBytes = static_cast<size_t>(end - after) * sizeof(float);

        Watchpoints watch;
        const size_t watched = watch.watch(after, end);
        watchedSomething = watchedSomething || watched > 0 || afterBytes == 0;
#if SUBSETPICK_TEST_ASAN
        ASAN_POISON_MEMORY_REGION(after, afterBytes);
        watchedSomething = true;
#endif
#if SUBSETPICK_TEST_VALGRIND
        VALGRIND_MAKE_MEM_NOACCESS(after, afterBytes);
        watchedSomething = watchedSomething || RUNNING_ON_VALGRIND;
#endif
        watch.enable();
        const int32_t result = subsetpick(block.get(), &indexTable, &sumTable);
        const long long touches = watch.disableAndCount();
#if SUBSETPICK_TEST_VALGRIND
        VALGRIND_MAKE_MEM_DEFINED(after, afterBytes);
#endif
#if SUBSETPICK_TEST_ASAN
        ASAN_UNPOISON_MEMORY_REGION(after, afterBytes);
#endif
        EXPECT_EQ(0, touches) << "reads or writes of the " << watched
                              << " watched bytes after the terminator";
        CallOutcome got;
        got.result = result;
        got.block = *block;
        got.indexTable = indexTable;
        got.sumTable = sumTable;
        EXPECT_EQ("", selection_cases::outcomeDifferences(want, got));
    }
    if (!watchedSomething) {
        GTEST_SKIP() << "no hardware watchpoints here (perf_event_open refused); the "
                        "sanitizer and valgrind runs check this";
    }
}

}  // namespace
