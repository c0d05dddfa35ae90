// The numbers and vectors `expect near` reads, from a script and from `print scene`.
#include <gtest/gtest.h>

#include "app/automation/near_values.h"

namespace ml::automation {
namespace {

struct Reading {
  const char* text;
  std::vector<double> parts;  // empty: not a value
};

class NearValue : public ::testing::TestWithParam<Reading> {};

TEST_P(NearValue, ReadsNumbersAndVectorsOnly) {
  auto v = ReadNearValue(GetParam().text);
  // An empty parts list marks text that must be refused, so it is never compared with a value.
  if (GetParam().parts.empty()) {
    EXPECT_FALSE(v) << GetParam().text;
  } else {
    ASSERT_TRUE(v) << GetParam().text;
    EXPECT_EQ(*v, GetParam().parts);
  }
}

// A vector takes two to four parts: (1,2) and four numbers are read, while (1) and five numbers
// are not. Spaces around parts are allowed, but text after the closing parenthesis, an empty part
// and nan are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NearValue,
    ::testing::Values(Reading{"2.5", {2.5}}, Reading{" -3 ", {-3}}, Reading{"1e3", {1000}},
                      Reading{"(13.4102, -0.199422, -0.0344254)", {13.4102, -0.199422, -0.0344254}},
                      Reading{"(1,2)", {1, 2}}, Reading{"( 1 , 2 , 3 , 4 )", {1, 2, 3, 4}}, Reading{"", {}},
                      Reading{"true", {}}, Reading{"\"12\"", {}}, Reading{"nan", {}}, Reading{"(1)", {}},
                      Reading{"(1, 2, 3, 4, 5)", {}}, Reading{"(1, , 3)", {}}, Reading{"(1, 2", {}}, Reading{"1 2", {}},
                      Reading{"(1, 2) 3", {}}));

TEST(NearValue, VectorsAreComparedByDistance) {
  EXPECT_DOUBLE_EQ(NearDistance({1, 2, 3}, {1, 2, 3}), 0.0);
  // Straight-line distance: the square root of 9 + 16 + 0 is 5.
  EXPECT_DOUBLE_EQ(NearDistance({0, 0, 0}, {3, 4, 0}), 5.0);
  EXPECT_DOUBLE_EQ(NearDistance({-2}, {1.5}), 3.5);
}

}  // namespace
}  // namespace ml::automation
