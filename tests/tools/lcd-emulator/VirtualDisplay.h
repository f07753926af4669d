#pragma once
// An Xvfb server started by a test, with the two things the window tests do
// on it: read back the pixels of a screen area, and press and release the
// mouse at a point (through the XTEST extension, as a user's hand would).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

class VirtualDisplay {
public:
  // Whether an Xvfb binary is there at all.
  static bool available();

  // Starts Xvfb with a screen of that size and connects; name() is empty on
  // failure.
  explicit VirtualDisplay(int width = 2400, int height = 1400);
  ~VirtualDisplay();

  const std::string& name() const { return name_; }

  // 0xRRGGBB per pixel, rows top to bottom.
  std::vector<std::uint32_t> grab(int x, int y, int width, int height);
  void press(int x, int y);
  void release(int x, int y);
  // A key (an X keysym) going down or up, sent to the window under (x, y).
  void key(int x, int y, unsigned long keysym, bool down);
  // Asks the top-level window at (x, y) to close, as a window manager's
  // close button does.
  void closeWindowAt(int x, int y);
  // A property of the top-level window at (x, y) as its 32-bit items (atoms
  // as their names); empty where it is not set.
  std::vector<long> propertyAt(int x, int y, const char* name);
  std::vector<std::string> atomsAt(int x, int y, const char* name);

private:
  unsigned long windowAt(int x, int y);

  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* display_ = nullptr;
};
