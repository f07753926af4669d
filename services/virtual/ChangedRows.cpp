#include "services/virtual/ChangedRows.h"

namespace lcd_virtual {

void ChangedRows::markAll(int rows) {
  for (int row = 0; row < rows; ++row) mark(row);
}

void ChangedRows::runsInto(std::vector<lcd_protocol::RowRun>& out) const {
  out.clear();
  // Unmarked rows are skipped a word at a time: a frame marks a few bands of
  // a screen of 240 rows.
  const std::size_t end = rows_.size();
  for (std::size_t row = rows_._Find_first(); row < end; row = rows_._Find_next(row)) {
    const std::size_t first = row;
    while (row + 1 < end && rows_[row + 1]) ++row;
    out.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(row - first + 1)});
  }
}

void ChangedRows::runsToSend(std::vector<lcd_protocol::RowRun>& out) const {
  runsInto(out);
  if (out.empty()) out.push_back({0, 1});
}

}  // namespace lcd_virtual
