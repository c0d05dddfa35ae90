// The countdown label as the player reads it, across the one-minute boundary.
#include <gtest/gtest.h>

#include "gameplay/countdown_label.h"

namespace ml {
namespace {

struct LabelCase {
  double seconds;
  const char* shown;
};

class CountdownLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CountdownLabelTest, Shows) { EXPECT_EQ(CountdownLabel(GetParam().seconds), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Table, CountdownLabelTest,
                         ::testing::Values(LabelCase{125.0, " 2:05"}, LabelCase{60.4, " 1:00"},
                                           LabelCase{60.0, " 00 Sec"}, LabelCase{59.6, " 59 Sec"},
                                           LabelCase{45.7, " 45 Sec"}, LabelCase{599.0, " 9:59"},
                                           // Only the last digit of the minutes fits the label.
                                           LabelCase{605.0, " 0:05"},
                                           // 59.9996 s rounds to a whole minute, which is not "longer than" one.
                                           LabelCase{59.9996, " 00 Sec"}, LabelCase{60.0006, " 1:00"},
                                           LabelCase{0.4, " 00 Sec"}, LabelCase{-0.3, " 00 Sec"}));

}  // namespace
}  // namespace ml
