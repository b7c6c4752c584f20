// The worked cases, run against the library and against the reference walk.
#include "reference.h"
#include "row_test_name.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

namespace selection_cases {
// Name the case by its reason instead of dumping its bytes.
void PrintTo(const SelectionCase &c, std::ostream *os) { *os << c.why; }
}  // namespace selection_cases

namespace {

using selection_cases::SelectionCase;

class WorkedCase : public ::testing::TestWithParam<SelectionCase> {};

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

TEST_P(WorkedCase, Library)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ("", selection_cases::differences(c, selection_cases::runCase(library, c))) << c.why;
}

TEST_P(WorkedCase, ReferenceWalk)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ("", selection_cases::differences(c, selection_cases::runCase(referenceSubsetpick, c)))
        << c.why;
}

std::string caseName(const ::testing::TestParamInfo<SelectionCase> &info)
{
    return rowTestName(info.index, info.param.why);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedCase, ::testing::ValuesIn(selection_cases::allCases()), caseName);

}  // namespace
