/*
 * Turns the bits set row by row into runs as long as possible, so two runs never touch.
 */
#include "services/virtual/ChangedRows.h"

namespace lcd_virtual {

void ChangedRows::markAll(int rows) {
  for (int row = 0; row < rows; ++row) mark(row);
}

void ChangedRows::runsInto(std::vector<lcd_protocol::RowRun>& out) const {
  out.clear();
  const auto end = static_cast<int>(rows_.size());
  for (int row = 0; row < end; ++row) {
    if (!rows_[static_cast<std::size_t>(row)]) continue;
    // With rows 3, 4, 5 and 9 marked, the runs are {3, 3} and {9, 1}.
    const int first = row;
    while (row + 1 < end && rows_[static_cast<std::size_t>(row + 1)]) ++row;
    out.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(row - first + 1)});
  }
}

}  // namespace lcd_virtual
