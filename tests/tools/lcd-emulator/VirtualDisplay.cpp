/*
 * Runs an Xvfb server as a child process and acts on it as an ordinary X client. The constructor
 * forks the server, learns its display number through a pipe and connects; the destructor undoes
 * this in reverse. Input is synthesised with XTEST, which first moves the pointer to the point,
 * while pixels and window properties are read back with plain Xlib calls. The property and close
 * calls find their window through windowAt, so they move the pointer too.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

const char* kXvfb = "/usr/bin/Xvfb";

// A grab outside the screen is a failed check, not the end of the test run
// (Xlib's default handler exits the process).
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool VirtualDisplay::available() { return std::filesystem::exists(kXvfb); }

VirtualDisplay::VirtualDisplay(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    // The write end has no close-on-exec flag, so it stays open in Xvfb under this same number.
    const std::string fd = std::to_string(fds[1]);
    ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the display number it chose once it accepts clients.
  std::string number;
  // The 30 seconds apply to each byte, not to the whole number. If the exec fails, the child's
  // exit closes the last write end, read returns 0 and the number stays empty.
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (::poll(&p, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  // pid_ is already set here, so the destructor still stops and reaps the child.
  if (number.empty()) return;
  XSetErrorHandler(ignoreErrors);
  display_ = XOpenDisplay((":" + number).c_str());
  if (display_) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // Disconnect before stopping the server: Xlib ends the process when it finds its connection
  // broken.
  if (display_) XCloseDisplay(display_);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::uint32_t> VirtualDisplay::grab(int x, int y, int width, int height) {
  std::vector<std::uint32_t> out;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<std::size_t>(width) * height);
  // The mask drops whatever lies above the 24 colour bits. The pixel at (col, row) lands at index
  // row * width + col.
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) out.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

void VirtualDisplay::press(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
}

void VirtualDisplay::release(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

void VirtualDisplay::key(int x, int y, unsigned long keysym, bool down) {
  // Without a window manager nobody hands out the focus; keyboard events
  // then follow the pointer.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
  XFlush(display_);
}

unsigned long VirtualDisplay::windowAt(int x, int y) {
  // XQueryPointer reports the root's direct child under the pointer, so the pointer has to be
  // there first. Over bare root the child is None, which is 0.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
  Window root = 0, child = 0;
  int rootX, rootY, winX, winY;
  unsigned int mask;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
  return child;
}

std::vector<long> VirtualDisplay::propertyAt(int x, int y, const char* name) {
  std::vector<long> out;
  const Window window = windowAt(x, y);
  if (!window) return out;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads at most 64 32-bit units. A property that is not set still returns Success, but with
  // format 0, so the result stays empty.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 64, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success)
    return out;
  // Xlib hands 32-bit items over as longs.
  if (data && format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return out;
}

std::vector<std::string> VirtualDisplay::atomsAt(int x, int y, const char* name) {
  std::vector<std::string> out;
  for (long atom : propertyAt(x, y, name)) {
    char* text = XGetAtomName(display_, static_cast<Atom>(atom));
    if (text) out.emplace_back(text);
    if (text) XFree(text);
  }
  return out;
}

void VirtualDisplay::closeWindowAt(int x, int y) {
  const Window child = windowAt(x, y);
  if (!child) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = child;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it selected.
  XSendEvent(display_, child, False, NoEventMask, &event);
  XFlush(display_);
}
