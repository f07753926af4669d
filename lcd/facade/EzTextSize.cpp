/*
 * Looks up a size code in one fixed table per device and returns a reference to a static row, or
 * to that device's fallback row for codes outside 0 to 3.
 */
#include "lcd/facade/EzTextSize.h"

#include <array>

namespace {

constexpr int kBold = 700;

// Rows for the codes EZ_SIZE_SMALL to EZ_SIZE_XLARGE.
const std::array<EzTextSize, 4> kMono{{
    {7, 12, -3, std::nullopt, 15, 10},
    {7, 12, -3, std::nullopt, 15, 10},
    {8, 13, -1, std::nullopt, 18, 12},
    {12, 20, -2, kBold, 30, 20},
}};
const EzTextSize kMonoOther{8, 13, -1, std::nullopt, std::nullopt, std::nullopt};

const std::array<EzTextSize, 4> kColor{{
    {8, 14, 0, std::nullopt, 15, 1},
    {12, 19, 0, std::nullopt, 22, 1},
    {16, 24, -1, std::nullopt, 30, 1},
    {24, 37, 0, std::nullopt, 45, 1},
}};
// Matches the large row except that speed is empty: code 7 gives 16 points, height 24 and a step
// of 1.
const EzTextSize kColorOther{16, 24, -1, std::nullopt, std::nullopt, 1};

bool InTable(int sizeCode)
{
    return sizeCode >= 0 && sizeCode < 4;
}

}  // namespace

const EzTextSize& MonoTextSize(int sizeCode)
{
    return InTable(sizeCode) ? kMono[static_cast<size_t>(sizeCode)] : kMonoOther;
}

const EzTextSize& ColorTextSize(int sizeCode)
{
    return InTable(sizeCode) ? kColor[static_cast<size_t>(sizeCode)] : kColorOther;
}
