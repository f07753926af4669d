// The emulator's window on a virtual X display: it shows the frames an
// applet sends, pixel for pixel at whole scales (the monochrome screen in
// black and white), and a click on a soft button reaches the applet.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EmulatorProcess.h"
#include "QrReader.h"
#include "ServiceUnderTest.h"
#include "VirtualDisplay.h"

using namespace emulator_test;

namespace {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

Area areaOf(const nlohmann::json& r) {
  return {r["x"].get<int>(), r["y"].get<int>(), r["width"].get<int>(), r["height"].get<int>()};
}

// Left half white, right half black, and one black dot at (10, 5).
DeviceBitmapMono monoPattern() {
  DeviceBitmapMono f{};
  f.header.format = BitmapFormatMono;
  for (int y = 0; y < LCD_MONO_HEIGHT; ++y)
    for (int x = 0; x < LCD_MONO_WIDTH; ++x) f.pixels[y * LCD_MONO_WIDTH + x] = x < 80 ? 200 : 40;
  f.pixels[5 * LCD_MONO_WIDTH + 10] = 128;
  return f;
}

uint32_t colorAt(int x, int y) {
  if (y < 120) return x < 160 ? 0xFF0000 : 0x00FF00;
  return x < 160 ? 0x0000FF : 0x123456;
}

DeviceBitmapColor colorPattern() {
  DeviceBitmapColor f{};
  f.header.format = BitmapFormatColor;
  for (int y = 0; y < LCD_COLOR_HEIGHT; ++y)
    for (int x = 0; x < LCD_COLOR_WIDTH; ++x) {
      const uint32_t rgb = colorAt(x, y);
      uint8_t* p = f.pixels + (y * LCD_COLOR_WIDTH + x) * 4;
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
      p[3] = 0x55;  // unused byte: must not leak into the picture
    }
  return f;
}

class Window : public testing::Test {
protected:
  void SetUp() override { startOn({}); }

  void startOn(std::map<std::string, std::string> env, int width = 2400, int height = 1400,
               std::vector<std::string> args = {}) {
    if (!VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    display = std::make_unique<VirtualDisplay>(width, height);
    ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
    env["DISPLAY"] = display->name();
    env["QT_QPA_PLATFORM"] = "xcb";
    emulator.start(std::move(args), env);
    ASSERT_TRUE(waitUntil([&] {
      geometry = emulator.status()["window"];
      if (!geometry.is_object()) return false;
      for (const char* device : {"mono", "color"})
        if (geometry.contains(device) && geometry[device]["screen"]["width"].get<int>() > 0) return true;
      return false;
    }));
  }

  // Whether the display shows `expected(x, y)` for every device pixel as a
  // whole block of scale x scale physical pixels, no pixel blended. On a
  // scaled desktop the logical position maps to a physical one that Qt may
  // round either way, so a one-pixel shift is allowed.
  bool screenShows(const char* device, int width, int height, uint32_t (*expected)(int, int)) {
    const auto g = emulator.status()["window"][device];
    const Area a = areaOf(g["screen"]);
    const int s = g["scale"].get<int>();
    const double ratio = g["devicePixelRatio"].get<double>();
    const int w = width * s, h = height * s;
    const int x0 = static_cast<int>(std::lround(a.x * ratio)) - 1, y0 = static_cast<int>(std::lround(a.y * ratio)) - 1;
    const auto shot = display->grab(x0, y0, w + 2, h + 2);
    if (shot.empty()) return false;
    auto matchesAt = [&](int ox, int oy) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (shot[(y + oy) * (w + 2) + x + ox] != expected(x / s, y / s)) return false;
      return true;
    };
    for (int oy = 0; oy <= 2; ++oy)
      for (int ox = 0; ox <= 2; ++ox)
        if (matchesAt(ox, oy)) return true;
    return false;
  }

  // Connects, opens both devices and sends the two patterns.
  void sendPatterns(ServiceUnderTest& service) {
    int32_t connection, mono, color;
    ASSERT_EQ(service.connect(connection), 0u);
    ASSERT_TRUE(service.recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
    ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
    ASSERT_EQ(service.open(connection, DeviceTypeColor, color), 0u);
    const auto m = monoPattern();
    const auto c = colorPattern();
    ASSERT_EQ(service.send(mono, &m.header), 0u);
    ASSERT_EQ(service.send(color, &c.header), 0u);
  }

  // The display outlives the emulator that shows on it.
  std::unique_ptr<VirtualDisplay> display;
  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};
  nlohmann::json geometry;
};

uint32_t monoExpected(int x, int y) {
  if (x == 10 && y == 5) return 0x000000;
  return x < 80 ? 0xFFFFFF : 0x000000;
}

}  // namespace

TEST_F(Window, ShowsBothScreensAtWholeScales) {
  EXPECT_EQ(geometry["mono"]["scale"], 3);
  EXPECT_EQ(geometry["color"]["scale"], 2);
  // The buttons as people count them, each with its key.
  for (const char* name : {"1", "2", "3", "4"})
    EXPECT_EQ(geometry["mono"]["buttons"][name]["tooltip"], std::string("Key: ") + name);
  EXPECT_EQ(geometry["color"]["buttons"]["ok"]["tooltip"], "Key: Return");
  EXPECT_EQ(geometry["color"]["buttons"]["cancel"]["tooltip"], "Key: Backspace");
  ServiceUnderTest service;
  sendPatterns(service);
  EXPECT_TRUE(waitUntil([&] { return screenShows("mono", 160, 43, monoExpected); }));
  EXPECT_TRUE(waitUntil([&] { return screenShows("color", 320, 240, colorAt); }));
}

TEST_F(Window, KeyboardShortcutsHoldButtonsWhileTheKeyIsDown) {
  ServiceUnderTest service;
  int32_t connection, mono, color;
  ASSERT_EQ(service.connect(connection), 0u);
  ASSERT_TRUE(service.recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
  ASSERT_EQ(service.open(connection, DeviceTypeColor, color), 0u);
  const Area screen = areaOf(geometry["color"]["screen"]);
  const int x = screen.x + 10, y = screen.y + 10;
  struct Case {
    unsigned long keysym;
    int32_t device;
    uint32_t bit;
  };
  for (const Case& c : {Case{XK_Up, color, SoftButtonColor4}, Case{XK_Return, color, SoftButtonColor2},
                        Case{XK_m, color, SoftButtonColor6}, Case{XK_3, mono, SoftButtonMono2}}) {
    display->key(x, y, c.keysym, true);
    EXPECT_TRUE(service.recorder().waitForButtons(c.bit)) << std::hex << c.keysym;
    display->key(x, y, c.keysym, false);
    EXPECT_TRUE(waitUntil([&] {
      const auto words = service.recorder().buttons();
      return !words.empty() && words.back().word == 0 && words.back().device == c.device;
    })) << std::hex
        << c.keysym;
  }
}

TEST_F(Window, ClosingTheWindowEndsTheEmulatorCleanly) {
  const Area screen = areaOf(geometry["mono"]["screen"]);
  display->closeWindowAt(screen.x + 10, screen.y + 10);
  ASSERT_TRUE(waitUntil([&] { return emulator.exited(); }));
  EXPECT_EQ(emulator.exitStatus(), 0);
  EXPECT_FALSE(std::filesystem::exists(emulator.socketPath()));
}

class ScaledWindow : public Window {
protected:
  void SetUp() override { startOn({{"QT_SCALE_FACTOR", "1.5"}}); }
};

// On a desktop scaled by 1.5 the factors become 5 and 3 physical pixels, so
// that every device pixel is still a whole block.
TEST_F(ScaledWindow, StaysCrispOnAScaledDesktop) {
  EXPECT_EQ(geometry["mono"]["scale"], 5);
  EXPECT_EQ(geometry["color"]["scale"], 3);
  ServiceUnderTest service;
  sendPatterns(service);
  EXPECT_TRUE(waitUntil([&] { return screenShows("mono", 160, 43, monoExpected); }));
  EXPECT_TRUE(waitUntil([&] { return screenShows("color", 320, 240, colorAt); }));
}

// A laptop's 1280x800 screen at the desktop scales people use: the window
// fits, with smaller factors, and every device pixel is still a whole block.
class FittedWindow : public Window, public testing::WithParamInterface<const char*> {
protected:
  void SetUp() override { startOn({{"QT_SCALE_FACTOR", GetParam()}}, 1280, 800); }
};

TEST_P(FittedWindow, FitsTheScreenAndStaysCrisp) {
  const Area frame = areaOf(geometry["frame"]);
  const Area room = areaOf(geometry["available"]);
  EXPECT_GE(frame.x, room.x);
  EXPECT_GE(frame.y, room.y);
  EXPECT_LE(frame.x + frame.width, room.x + room.width) << geometry.dump();
  EXPECT_LE(frame.y + frame.height, room.y + room.height) << geometry.dump();
  // Not shrunk to nothing either: the colour screen keeps at least its own size.
  EXPECT_GE(geometry["color"]["scale"].get<int>(), 2) << geometry.dump();
  ServiceUnderTest service;
  sendPatterns(service);
  EXPECT_TRUE(waitUntil([&] { return screenShows("mono", 160, 43, monoExpected); }));
  EXPECT_TRUE(waitUntil([&] { return screenShows("color", 320, 240, colorAt); }));
}

INSTANTIATE_TEST_SUITE_P(DesktopScales, FittedWindow, testing::Values("1", "1.25", "1.5"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = std::string("scale_") + info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(Window, ClickOnASoftButtonReachesTheApplet) {
  ServiceUnderTest service;
  int32_t connection, color;
  ASSERT_EQ(service.connect(connection), 0u);
  ASSERT_TRUE(service.recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
  ASSERT_EQ(service.open(connection, DeviceTypeColor, color), 0u);
  const Area ok = areaOf(geometry["color"]["buttons"]["ok"]);
  const int x = ok.x + ok.width / 2;
  const int y = ok.y + ok.height / 2;
  display->press(x, y);
  ASSERT_TRUE(service.recorder().waitForButtons(SoftButtonColor2));
  // Held: the word stays until the mouse lets go.
  EXPECT_EQ(emulator.status()["devices"]["color"]["buttons"], SoftButtonColor2);
  display->release(x, y);
  ASSERT_TRUE(service.recorder().waitForButtons(0));
  const auto words = service.recorder().buttons();
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].device, color);
}

// Clicks shorter than the minimum press, one after the other: every one
// reaches the applet as a press and a release, even when the window lets a
// paced press go while the mouse already holds the button again.
TEST_F(Window, QuickClicksInARowEachReachTheApplet) {
  ServiceUnderTest service;
  int32_t connection, mono;
  ASSERT_EQ(service.connect(connection), 0u);
  ASSERT_TRUE(service.recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeMono));
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
  const Area four = areaOf(geometry["mono"]["buttons"]["4"]);
  const int x = four.x + four.width / 2;
  const int y = four.y + four.height / 2;
  constexpr int kClicks = 5;
  for (int i = 0; i < kClicks; ++i) {
    display->press(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    display->release(x, y);
  }
  ASSERT_TRUE(waitUntil([&] { return service.recorder().buttons().size() >= 2 * kClicks; }))
      << service.recorder().buttons().size() << " words";
  std::vector<uint32_t> words;
  for (const auto& b : service.recorder().buttons()) words.push_back(b.word);
  std::vector<uint32_t> expected;
  for (int i = 0; i < kClicks; ++i) expected.insert(expected.end(), {SoftButtonMono3, 0u});
  EXPECT_EQ(words, expected);
  EXPECT_EQ(emulator.status()["devices"]["mono"]["buttons"], 0);
}

// A window for a second monitor, on a 1280x720 screen at desktop scale 1:
// only the screens asked for, at the factors asked for (nothing shrunk to
// fit), each with its own buttons, and the window flags the options set.
struct WindowShape {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> shown;
  bool onTop, frameless;
};

class ShapedWindow : public Window, public testing::WithParamInterface<WindowShape> {
protected:
  void SetUp() override { startOn({{"QT_SCALE_FACTOR", "1"}}, 1280, 720, GetParam().args); }

  void checkWebCode() {
    const CommandResult url = emulator.ctl({"url"});
    ASSERT_EQ(url.exitStatus, 0) << url.err;
    EXPECT_EQ(geometry["webCode"]["url"].get<std::string>() + "\n", url.out);
    if (!qrReaderAvailable()) {
      std::cout << "[ SKIPPED  ] reading the window's code: zbarimg is not installed (zbar-tools)\n";
      return;
    }
    // The display's pixels, one module of the picture each.
    const Area a = areaOf(geometry["webCode"]);
    EXPECT_EQ(geometry["webCode"]["module"], 3);
    EXPECT_TRUE(waitUntil([&] {
      const auto shot = display->grab(a.x, a.y, a.width, a.height);
      if (shot.empty()) return false;
      Modules pixels(a.height, std::vector<bool>(a.width));
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) pixels[y][x] = (shot[y * a.width + x] & 0xFF) < 128;
      return readQr(pixels) + "\n" == url.out;
    }));
  }
};

TEST_P(ShapedWindow, ShowsWhatItIsAskedForAndFitsA720pScreen) {
  const WindowShape& shape = GetParam();
  const std::map<std::string, std::pair<int, std::vector<std::string>>> devices = {
      {"mono", {3, {"1", "2", "3", "4"}}}, {"color", {2, {"left", "right", "ok", "cancel", "up", "down", "menu"}}}};
  for (const auto& [device, expected] : devices) {
    const bool shown = std::count(shape.shown.begin(), shape.shown.end(), device) > 0;
    ASSERT_EQ(geometry.contains(device), shown) << device << ": " << geometry.dump();
    if (!shown) continue;
    EXPECT_EQ(geometry[device]["scale"], expected.first) << device;
    std::vector<std::string> buttons;
    for (const auto& [name, area] : geometry[device]["buttons"].items()) buttons.push_back(name);
    std::vector<std::string> want = expected.second;
    std::sort(buttons.begin(), buttons.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(buttons, want) << device;
  }
  const Area frame = areaOf(geometry["frame"]);
  const Area room = areaOf(geometry["available"]);
  EXPECT_EQ(room.width, 1280);
  EXPECT_LE(frame.x + frame.width, room.x + room.width) << geometry.dump();
  EXPECT_LE(frame.y + frame.height, room.y + room.height) << geometry.dump();
  EXPECT_EQ(geometry["onTop"], shape.onTop);
  EXPECT_EQ(geometry["frameless"], shape.frameless);

  // What the window tells the window manager (there is none on this display:
  // the properties stay as the window set them).
  const Area screen = areaOf(geometry[shape.shown.front()]["screen"]);
  const int x = screen.x + 5, y = screen.y + 5;
  const auto state = display->atomsAt(x, y, "_NET_WM_STATE");
  EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") > 0, shape.onTop);
  // Motif hints: flags, functions, decorations, ...; decorations off is 0
  // with its flag (2) set.
  const auto motif = display->propertyAt(x, y, "_MOTIF_WM_HINTS");
  const bool undecorated = motif.size() >= 3 && (motif[0] & 2) && motif[2] == 0;
  EXPECT_EQ(undecorated, shape.frameless);

  // With the web view, its code is in the window too, and reads as its URL.
  const bool web = std::count(shape.args.begin(), shape.args.end(), "--web") > 0;
  ASSERT_EQ(geometry.contains("webCode"), web) << geometry.dump();
  if (web) checkWebCode();

  // A screen left out of the window is still attached, as --devices says.
  EXPECT_TRUE(emulator.status()["devices"]["mono"]["attached"].get<bool>());
  ServiceUnderTest service;
  sendPatterns(service);
  if (geometry.contains("mono")) {
    EXPECT_TRUE(waitUntil([&] { return screenShows("mono", 160, 43, monoExpected); }));
  }
  if (geometry.contains("color")) {
    EXPECT_TRUE(waitUntil([&] { return screenShows("color", 320, 240, colorAt); }));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapedWindow,
    testing::Values(
        WindowShape{"both", {}, {"mono", "color"}, false, false},
        WindowShape{
            "color_alone_on_top_frameless", {"--screen", "color", "--on-top", "--frameless"}, {"color"}, true, true},
        WindowShape{"mono_alone", {"--screen", "mono"}, {"mono"}, false, false},
        WindowShape{"mono_on_top", {"--screen", "mono", "--on-top"}, {"mono"}, true, false},
        WindowShape{"both_with_web_code", {"--web", "127.0.0.1:0"}, {"mono", "color"}, false, false},
        WindowShape{"color_with_web_code", {"--screen", "color", "--web", "127.0.0.1:0"}, {"color"}, false, false}),
    [](const testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });
