// Thirty-two items on a thread with a 96 KiB stack: hosts create worker
// threads with small stacks, and the routine's working storage lives there.
#include "input_kinds.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

namespace {

using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

constexpr size_t kStackBytes = 96 * 1024;

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

// Full 32-item lists that end quickly even with a plain walk.
std::vector<SelectionCase> thirtyTwoItemCases()
{
    std::vector<SelectionCase> cases;
    // Sixteen -1s then sixteen 1s, target 0: the first total of exactly 0 is
    // word 2^16 + 1, which stops the walk (the tolerance of a zero target is
    // zero).  Sorting moves every 1 past every -1.
    SelectionCase balanced{"sixteen 1s and sixteen -1s interleaved, target 0", {}, 0.0f, {}, {}};
    for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        balanced.items.push_back(i % 2 == 0 ? 1.0f : -1.0f);
    }
    cases.push_back(balanced);
    // Descending values, the sort's worst order; five totals of exactly 3
    // among the 1s stop the walk early.
    SelectionCase descending{"32 values descending to a run of 1s, target 3", {}, 3.0f, {}, {}};
    for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        descending.items.push_back(i < 24 ? static_cast<float>(40 - i) : 1.0f);
    }
    cases.push_back(descending);
    for (const SelectionCase &c : selection_cases::allCases()) {
        if (c.items.size() == 32) {
            cases.push_back(c);
        }
    }
    return cases;
}

struct Job {
    const SelectionCase *c;
    CallOutcome outcome;
};

void *runJob(void *arg)
{
    Job *job = static_cast<Job *>(arg);
    job->outcome = selection_cases::runCase(library, *job->c);
    return nullptr;
}

// The thread's stack, painted before use so that its depth can be read off
// afterwards, with an inaccessible page below it: an overflow faults instead
// of running into other memory.
class PaintedStack {
public:
    static constexpr unsigned char kPaint = 0x5A;

    PaintedStack()
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *p = mmap(nullptr, page_ + kStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (p == MAP_FAILED) {
            return;
        }
        map_ = static_cast<unsigned char *>(p);
        if (mprotect(map_, page_, PROT_NONE) != 0) {
            munmap(map_, page_ + kStackBytes);
            map_ = nullptr;
            return;
        }
        std::memset(base(), kPaint, kStackBytes);
    }
    ~PaintedStack()
    {
        if (map_ != nullptr) {
            munmap(map_, page_ + kStackBytes);
        }
    }
    PaintedStack(const PaintedStack &) = delete;
    PaintedStack &operator=(const PaintedStack &) = delete;

    bool ok() const { return map_ != nullptr; }
    unsigned char *base() const { return map_ + page_; }

    // The stack grows down from base() + kStackBytes.
    size_t bytesUsed() const
    {
        size_t untouched = 0;
        while (untouched < kStackBytes && base()[untouched] == kPaint) {
            ++untouched;
        }
        return kStackBytes - untouched;
    }

private:
    unsigned char *map_ = nullptr;
    size_t page_ = 0;
};

TEST(SmallStack, ThirtyTwoItemsOn96KiB)
{
    size_t deepest = 0;
    for (const SelectionCase &c : thirtyTwoItemCases()) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(32u, c.items.size());
        const CallOutcome onMainStack = selection_cases::runCase(library, c);
        if (!c.rows.empty()) {
            EXPECT_EQ("", selection_cases::differences(c, onMainStack));
        } else {
            EXPECT_NE(0, onMainStack.indexTable.rows[0][0]) << "the case should find something";
        }

        PaintedStack stack;
        ASSERT_TRUE(stack.ok());
        Job job{&c, {}};
        pthread_attr_t attr;
        ASSERT_EQ(0, pthread_attr_init(&attr));
        ASSERT_EQ(0, pthread_attr_setstack(&attr, stack.base(), kStackBytes));
        pthread_t thread;
        ASSERT_EQ(0, pthread_create(&thread, &attr, runJob, &job));
        ASSERT_EQ(0, pthread_join(thread, nullptr));
        pthread_attr_destroy(&attr);
        EXPECT_EQ("", selection_cases::outcomeDifferences(onMainStack, job.outcome));
        deepest = std::max(deepest, stack.bytesUsed());
    }
    // For the record: how much of the 96 KiB the deepest call needed,
    // the test's own frames and the thread start included.
    RecordProperty("stack_bytes_used", static_cast<int>(deepest));
    std::printf("deepest use of the 96 KiB stack: %zu bytes\n", deepest);
}

// The routine's own working storage stays within 64 KiB whatever the input,
// so that it fits a 96 KiB thread stack with room for the host's frames.
// Measured on a painted stack as the depth of a call minus the depth of the
// same harness around a routine that does nothing.  Every kind of input and
// every style of target at 20 to 32 items: the deepest searches are the
// ones that fill the fast search's tables and recurse over all the bits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SUBSETPICK_STACK_IS_PADDED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SUBSETPICK_STACK_IS_PADDED 1
#endif
#endif

int32_t doNothing(ItemBlock *, IndexTable *, SumTable *) { return 1; }

struct BlockJob {
    int32_t (*routine)(ItemBlock *, IndexTable *, SumTable *);
    ItemBlock block;
    IndexTable indexTable;
    SumTable sumTable;
};

void *runBlockJob(void *arg)
{
    BlockJob *job = static_cast<BlockJob *>(arg);
    job->routine(&job->block, &job->indexTable, &job->sumTable);
    return nullptr;
}

size_t depthOfCall(int32_t (*routine)(ItemBlock *, IndexTable *, SumTable *), const ItemBlock &block)
{
    PaintedStack stack;
    if (!stack.ok()) {
        return SIZE_MAX;
    }
    BlockJob job{routine, block, {}, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack.base(), kStackBytes);
    pthread_t thread;
    if (pthread_create(&thread, &attr, runBlockJob, &job) != 0) {
        pthread_attr_destroy(&attr);
        return SIZE_MAX;
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return stack.bytesUsed();
}

TEST(SmallStack, RoutineNeedsAtMost64KiBForAnyKindOfInput)
{
    const size_t harness = depthOfCall(doNothing, ItemBlock{});
    ASSERT_NE(SIZE_MAX, harness);
    size_t deepest = 0;
    std::string deepestInput;
    for (int n : {20, 24, 28, 32}) {
        for (int k = 0; k < input_kinds::kKindCount; ++k) {
            for (int t = 0; t < input_kinds::kTargetStyleCount; ++t) {
                input_kinds::Rng rng(input_kinds::streamSeed(0x5EED5EEDull, static_cast<uint64_t>(n * 10000 + k * 100 + t)));
                ItemBlock block = input_kinds::makeBlock(static_cast<input_kinds::Kind>(k), n, rng);
                input_kinds::applyTargetStyle(block, n, static_cast<input_kinds::TargetStyle>(t), rng);
                const size_t depth = depthOfCall(library, block);
                ASSERT_NE(SIZE_MAX, depth);
                if (depth > deepest) {
                    deepest = depth;
                    deepestInput = std::string(input_kinds::kindName(static_cast<input_kinds::Kind>(k))) + "/" +
                                   input_kinds::targetStyleName(static_cast<input_kinds::TargetStyle>(t)) +
                                   "/" + std::to_string(n);
                }
            }
        }
    }
    const size_t own = deepest > harness ? deepest - harness : 0;
    std::printf("routine's own stack: %zu bytes at most (%s)\n", own, deepestInput.c_str());
    RecordProperty("routine_stack_bytes", static_cast<int>(own));
#if defined(SUBSETPICK_STACK_IS_PADDED)
    GTEST_SKIP() << "the 64 KiB bound is not asserted: this build's sanitizer pads every stack frame "
                    "(measured "
                 << own << " bytes); the plain build asserts it";
#else
    EXPECT_LE(own, size_t{64 * 1024}) << deepestInput;
#endif
}

}  // namespace
