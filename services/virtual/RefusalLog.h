#pragma once
// What the service refuses from the other side, told on stderr once per kind
// for each start of the service: a frame of another format than its device's,
// a device type of neither kind, a record or bitmap left out, rectangles
// announced without their array, an emulator that breaks the protocol, and
// frame memory that the system would not make (frames then go inline). The
// caller gets its error status every time; the log gets the first of each kind
// only, so that an applet that sends a bad frame on every tick, or an emulator
// that breaks the protocol on every reconnect, cannot fill it.
//
// Kinds are told from the applet's thread and from the reader thread alike.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lcd_virtual {

enum class Refusal {
  ConnectWithoutRecord,
  OpenWithoutRecord,
  UnknownDeviceType,
  FrameWithoutBitmap,
  FrameOfAnotherFormat,
  AreaWithoutRectangles,
  BrokenWelcome,
  BrokenMessage,
  NoFrameMemory,
  Count
};

class RefusalLog {
public:
  // Tells the line that `line()` makes if this is the first refusal of its
  // kind; the line is made only then, so a repeat costs one atomic load.
  template <typename Line>
  void tell(Refusal kind, Line&& line) {
    if (first(kind)) write(line());
  }

  // The same for a call refused with `status`, which it returns.
  template <typename What>
  std::uint32_t refuse(Refusal kind, std::uint32_t status, What&& what) {
    tell(kind, [&] { return what() + ": refused with status " + std::to_string(status); });
    return status;
  }

  // Every kind is told once more from now on.
  void reset();

private:
  bool first(Refusal kind);
  static void write(const std::string& line);

  std::array<std::atomic<bool>, static_cast<std::size_t>(Refusal::Count)> told_{};
};

}  // namespace lcd_virtual
