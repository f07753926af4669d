#pragma once
// The rows of a device's frame that the emulator does not hold yet: one bit
// per row, handed out as ascending runs of adjacent rows.

#include <bitset>
#include <vector>

#include "services/protocol/Messages.h"

namespace lcd_virtual {

class ChangedRows {
public:
  void clear() { rows_.reset(); }
  void mark(int row) { rows_.set(static_cast<std::size_t>(row)); }
  void markAll(int rows);
  bool test(int row) const { return rows_.test(static_cast<std::size_t>(row)); }
  bool empty() const { return rows_.none(); }
  ChangedRows& operator|=(const ChangedRows& other) {
    rows_ |= other.rows_;
    return *this;
  }

  // Replaces `out` with the marked rows as runs; `out` keeps its storage.
  void runsInto(std::vector<lcd_protocol::RowRun>& out) const;
  // The same for a frame to send: one that changed no row still goes out
  // for its new priority, with one row the emulator holds.
  void runsToSend(std::vector<lcd_protocol::RowRun>& out) const;

private:
  std::bitset<lcd_protocol::kColorHeight> rows_;
};

}  // namespace lcd_virtual
