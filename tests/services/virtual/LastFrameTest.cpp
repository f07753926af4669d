// Which rows of a frame the library takes for new: every row of the first
// frame, the rows that differ from the last frame, and for a frame that comes
// with its area the rows of the area alone, believed without a comparison;
// rows taken from an area are sent again by the next frame that comes without
// one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/virtual/LastFrame.h"

using namespace lcd_protocol;
using lcd_virtual::ChangedRows;
using lcd_virtual::LastFrame;

namespace {

// A colour record whose every row holds its own bytes, varied by `seed`.
std::vector<std::uint8_t> record(int seed) {
  std::vector<std::uint8_t> b(bitmapBytes(Device::Color));
  b[0] = static_cast<std::uint8_t>(kBitmapFormatColor);
  for (std::size_t i = 4; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i - 4) / rowBytes(Device::Color) + seed);
  return b;
}

// The same record with the given rows taken from `other`.
std::vector<std::uint8_t> withRows(std::vector<std::uint8_t> b, const std::vector<std::uint8_t>& other,
                                   const std::vector<int>& rows) {
  const std::size_t row = rowBytes(Device::Color);
  for (int r : rows) std::copy_n(other.begin() + 4 + r * row, row, b.begin() + 4 + r * row);
  return b;
}

std::string runs(const ChangedRows& changed) {
  std::vector<RowRun> out;
  changed.runsInto(out);
  std::string text;
  for (const RowRun& r : out)
    text += (text.empty() ? "" : " ") + std::to_string(r.first) + "+" + std::to_string(r.count);
  return text.empty() ? "none" : text;
}

TEST(LastFrame, TheFirstFrameIsNewEverywhereAndALaterOneWhereItDiffers) {
  LastFrame last(Device::Color);
  ChangedRows changed;
  const auto a = record(0);
  last.take(a, changed);
  EXPECT_EQ(runs(changed), "0+240");
  last.take(a, changed);
  EXPECT_EQ(runs(changed), "none");
  last.take(withRows(a, record(9), {3, 4, 200}), changed);
  EXPECT_EQ(runs(changed), "3+2 200+1");
  last.forget();
  last.take(a, changed);
  EXPECT_EQ(runs(changed), "0+240") << "the first frame of a new open";
}

// The area is believed: rows outside it are not looked at even where the
// frame differs there, and rows inside it are new even where it does not.
TEST(LastFrame, AnAreaNamesTheNewRowsWithoutAComparison) {
  struct Case {
    const char* what;
    std::vector<ServiceRect> area;
    const char* rows;
  };
  const Case cases[] = {
      {"one band", {{0, 10, 320, 20}}, "10+10"},
      {"two bands and one inside another", {{0, 200, 50, 240}, {5, 30, 6, 31}, {100, 205, 120, 210}}, "30+1 200+40"},
      {"no rectangle: only the priority may change", {}, "none"},
      {"clipped to the screen", {{-50, -10, 400, 2}, {10, 238, 20, 1000}}, "0+2 238+2"},
      {"empty or off the screen",
       {{10, 10, 10, 20}, {0, 30, 320, 30}, {320, 5, 400, 9}, {-9, 5, 0, 9}, {0, -5, 9, 0}},
       "none"},
  };
  for (const Case& c : cases) {
    LastFrame last(Device::Color);
    ChangedRows changed;
    const auto a = record(0);
    last.take(a, changed);
    // Rows 100 and 101 differ but lie outside every area of the table.
    last.takeArea(withRows(a, record(5), {100, 101}), c.area, changed);
    EXPECT_EQ(runs(changed), c.rows) << c.what;
  }
}

TEST(LastFrame, AnAreaWithoutALastFrameTakesTheWholeFrame) {
  LastFrame last(Device::Color);
  ChangedRows changed;
  const ServiceRect band{0, 10, 320, 20};
  last.takeArea(record(0), {&band, 1}, changed);
  EXPECT_EQ(runs(changed), "0+240");
  last.take(record(0), changed);
  EXPECT_EQ(runs(changed), "none") << "the whole frame was kept";
}

// The rows of an area were not copied, so the next frame without an area
// cannot compare them: they go out again, with the rows that differ.
TEST(LastFrame, RowsTakenFromAnAreaAreNewAgainToTheNextComparison) {
  LastFrame last(Device::Color);
  ChangedRows changed;
  const auto a = record(0);
  last.take(a, changed);
  const auto b = withRows(a, record(7), {10, 11});
  const ServiceRect band{0, 10, 320, 12};
  last.takeArea(b, {&band, 1}, changed);
  EXPECT_EQ(runs(changed), "10+2");
  const auto c = withRows(b, record(3), {50});
  last.take(c, changed);
  EXPECT_EQ(runs(changed), "10+2 50+1");
  last.take(c, changed);
  EXPECT_EQ(runs(changed), "none") << "after the comparison the rows are known again";
  last.take(a, changed);
  EXPECT_EQ(runs(changed), "10+2 50+1") << "the copies made by the comparison are the frame's rows";
}

}  // namespace
