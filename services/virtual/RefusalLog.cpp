#include "services/virtual/RefusalLog.h"

#include <cstdio>

namespace lcd_virtual {

void RefusalLog::reset() {
  for (auto& told : told_) told.store(false, std::memory_order_relaxed);
}

bool RefusalLog::first(Refusal kind) {
  auto& told = told_[static_cast<std::size_t>(kind)];
  return !told.load(std::memory_order_relaxed) && !told.exchange(true, std::memory_order_relaxed);
}

// One write per line, so that lines of two threads do not interleave.
void RefusalLog::write(const std::string& line) {
  std::fprintf(stderr, "liblcd-virtual: %s (told once; the next of this kind are refused untold)\n", line.c_str());
}

}  // namespace lcd_virtual
