#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/win32/kernel.h"

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // |number * numerator| <= 2^62, so the product, and the product plus half
    // the divisor, fit 64 bits for every pair of ints.
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const int64_t divisor = denominator;
    // Adding half the divisor to the magnitude before the truncating division
    // rounds halves away from zero; the sign is put back afterwards.
    const int64_t magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    const int64_t result = ((product < 0) != (divisor < 0)) ? -magnitude : magnitude;
    if (result > INT_MAX || result < INT_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}
