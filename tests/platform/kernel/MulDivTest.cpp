#include <gtest/gtest.h>

#include <climits>

#include "platform/win32.h"

namespace {

struct MulDivCase {
    int number;
    int numerator;
    int denominator;
    int expected;
};

void PrintTo(const MulDivCase& c, std::ostream* os)
{
    *os << "MulDiv(" << c.number << ", " << c.numerator << ", " << c.denominator << ") = " << c.expected;
}

class MulDivTable : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTable, RoundsHalfAwayFromZero)
{
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivTable,
                         testing::Values(
                             // Font point sizes at 96 pixels per inch.
                             MulDivCase{8, 96, 72, 11}, MulDivCase{7, 96, 72, 9}, MulDivCase{12, 96, 72, 16},
                             MulDivCase{24, 96, 72, 32}, MulDivCase{-8, 96, 72, -11},
                             // Exact halves go away from zero whatever the signs.
                             MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{1, -1, 2, -1},
                             MulDivCase{1, 1, -2, -1}, MulDivCase{-1, 1, -2, 1}, MulDivCase{3, 1, 2, 2},
                             MulDivCase{5, 1, 4, 1}, MulDivCase{-5, 1, 4, -1}, MulDivCase{0, 5, 3, 0},
                             // The product needs 64 bits; the result fits.
                             MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                             MulDivCase{INT_MIN, INT_MAX, INT_MAX, INT_MIN},
                             MulDivCase{1'000'000, 1'000'000, 1'000'000, 1'000'000},
                             MulDivCase{INT_MIN, INT_MIN, INT_MIN, INT_MIN},
                             // The result does not fit an int, or there is no divisor.
                             MulDivCase{INT_MAX, 2, 1, -1}, MulDivCase{INT_MIN, -1, 1, -1},
                             MulDivCase{INT_MIN, INT_MIN, 1, -1}, MulDivCase{5, 5, 0, -1}, MulDivCase{0, 0, 0, -1}));

}  // namespace
