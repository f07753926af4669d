// The headless emulator as a process: which applet each device shows, who
// gets the buttons, clients that break the protocol, the single-emulator
// rule, the command line and `ctl`.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EmulatorProcess.h"
#include "PngReader.h"
#include "QrReader.h"
#include "RawApplet.h"
#include "services/protocol/ByteWriter.h"

using namespace emulator_test;
using lcd_protocol::Device;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and a socket inside it, so that tests do not meet each other's
// emulator. The emulator is not started here: a test calls start itself, with its own options or
// after preparing the socket path. The helpers look at the emulator from outside, through status
// and snapshots.
class Emulator : public testing::Test {
protected:
  // Declared before the emulator because the socket path is built from it, and so destroyed after
  // it.
  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};

  std::unique_ptr<RawApplet> applet(const std::string& name) {
    auto a = std::make_unique<RawApplet>(name, emulator.socketPath());
    EXPECT_TRUE(a->connected()) << name;
    return a;
  }

  // Counts the frames of a device over all applets, so a test can wait until frames from several
  // of them have arrived.
  uint64_t frames(const char* device) { return emulator.status()["devices"][device]["frames"].get<uint64_t>(); }

  // The single grey level of the monochrome screen, or -1 when it is mixed.
  int monoLevel() {
    const std::string file = dir.path() + "/shot.png";
    // -2 stands for no usable picture, which keeps a failed snapshot apart from a mixed screen; a
    // waitUntil around this simply tries again.
    if (emulator.ctl({"snapshot", "mono", file}).exitStatus != 0) return -2;
    Picture p = readPng(file);
    if (p.pixels.empty()) return -2;
    const bool uniform = std::all_of(p.pixels.begin(), p.pixels.end(), [&](uint8_t v) { return v == p.pixels[0]; });
    return uniform ? p.pixels[0] : -1;
  }

  // An empty string means that nobody owns the device.
  std::string owner(const char* device) {
    auto o = emulator.status()["devices"][device]["owner"];
    return o.is_string() ? o.get<std::string>() : "";
  }
};

constexpr uint8_t kWhite = 0xFF;
constexpr uint8_t kBlack = 0x00;

}  // namespace

TEST_F(Emulator, HigherPriorityIsShownAndGetsTheButtons) {
  emulator.start();
  auto a = applet("a");
  auto b = applet("b");
  ASSERT_EQ(a->open(Device::Mono), 0u);
  ASSERT_EQ(b->open(Device::Mono), 0u);
  a->frame(Device::Mono, 200, kWhite);
  b->frame(Device::Mono, 100, kBlack);
  // The applets use separate connections, so their frames may arrive in either order; both must be
  // in before the owner is checked.
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 2; }));
  EXPECT_EQ(monoLevel(), 255);
  EXPECT_EQ(owner("mono"), "a");

  ASSERT_EQ(emulator.ctl({"press", "mono", "3"}).exitStatus, 0);
  // Button 3 is the third bit, 0x4.
  EXPECT_EQ(a->nextButtons(Device::Mono), 0x4u);

  // Priority 0: a shows nothing and hands the device, held button and all, to b.
  a->frame(Device::Mono, 0, kWhite);
  ASSERT_TRUE(waitUntil([&] { return owner("mono") == "b"; }));
  // The old owner sees a release and the new one a press, although the button itself stayed down
  // throughout.
  EXPECT_EQ(a->nextButtons(Device::Mono), 0u);
  EXPECT_EQ(b->nextButtons(Device::Mono), 0x4u);
  // b sent nothing new: its earlier black frame was kept while a was shown.
  EXPECT_EQ(monoLevel(), 0);
  b->frame(Device::Mono, 100, kWhite);
  EXPECT_TRUE(waitUntil([&] { return monoLevel() == 255; }));
}

TEST_F(Emulator, TieGoesToTheMostRecentlyConnectedAndTheOtherTakesOverWhenItLeaves) {
  emulator.start();
  auto first = applet("first");
  auto second = applet("second");
  ASSERT_EQ(first->open(Device::Mono), 0u);
  ASSERT_EQ(second->open(Device::Mono), 0u);
  // The later connection sends its frame first, so if the latest frame decided the tie, "first"
  // would win and the test would fail.
  second->frame(Device::Mono, 128, kBlack);
  first->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 2; }));
  EXPECT_EQ(owner("mono"), "second");
  EXPECT_EQ(monoLevel(), 0);
  // Destroying the applet ends its connection; the frame "first" sent earlier must then appear
  // without being sent again.
  second.reset();
  EXPECT_TRUE(waitUntil([&] { return owner("mono") == "first"; }));
  EXPECT_EQ(monoLevel(), 255);
  EXPECT_EQ(emulator.status()["clients"].size(), 1u);
}

// Rows change the frame of the applet that sent them, shown or not, and
// count as frames.
TEST_F(Emulator, RowsGoOntoTheFrameOfTheirOwnApplet) {
  emulator.start();
  auto a = applet("a");
  auto b = applet("b");
  ASSERT_EQ(a->open(Device::Mono), 0u);
  ASSERT_EQ(b->open(Device::Mono), 0u);
  a->frame(Device::Mono, 200, kWhite);
  b->frame(Device::Mono, 100, kBlack);
  // Ten white rows from row 10 on, over b's black frame, at b's unchanged priority.
  b->rows(Device::Mono, 100, 10, 10, kWhite);
  // Two whole frames and one set of rows make 3.
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 3; }));
  EXPECT_EQ(monoLevel(), 255) << "b's rows do not show while a owns the device";

  a->frame(Device::Mono, 0, kWhite);
  ASSERT_TRUE(waitUntil([&] { return owner("mono") == "b"; }));
  const std::string file = dir.path() + "/rows.png";
  ASSERT_EQ(emulator.ctl({"snapshot", "mono", file}).exitStatus, 0);
  const Picture p = readPng(file);
  ASSERT_EQ(p.pixels.size(), 160u * 43u);
  // Only rows 10 to 19 are white: the rows were applied to b's frame while it was hidden, and the
  // rest of that frame stayed black.
  for (int y = 0; y < 43; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(p.pixels[y * 160 + x], y >= 10 && y < 20 ? 255 : 0) << x << "," << y;

  // Rows before any whole frame since the open end that applet's session.
  auto c = applet("c");
  ASSERT_EQ(c->open(Device::Color), 0u);
  c->rows(Device::Color, 100, 0, 1, kWhite);
  EXPECT_TRUE(c->closedByPeer());
  // Only c has lost its session; a and b remain.
  EXPECT_EQ(emulator.status()["clients"].size(), 2u);
}

TEST_F(Emulator, LoneAppletAtPriorityZeroShowsNothing) {
  emulator.start();
  auto a = applet("a");
  ASSERT_EQ(a->open(Device::Mono), 0u);
  a->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return monoLevel() == 255; }));
  // The frame is white, so a black screen shows that priority 0 hides the picture even with no
  // other applet to take over.
  a->frame(Device::Mono, 0, kWhite);
  EXPECT_TRUE(waitUntil([&] { return monoLevel() == 0; }));
}

TEST_F(Emulator, ClientThatBreaksTheProtocolIsDroppedAndOthersStay) {
  emulator.start();
  auto good = applet("good");
  ASSERT_EQ(good->open(Device::Color), 0u);
  // Builds only a message header, so a test can announce lengths and types that the normal encoder
  // would not produce.
  auto header = [](uint32_t length, uint16_t type) {
    lcd_protocol::Bytes out;
    lcd_protocol::ByteWriter w(out);
    w.u32(length);
    w.u16(type);
    w.u16(0);
    return out;
  };
  lcd_protocol::Bytes shortFrame = header(12, 6);
  // The 12 announced bytes really follow, so the message is complete and the emulator has no
  // reason to wait for more.
  shortFrame.resize(shortFrame.size() + 12, 1);
  lcd_protocol::Bytes command;
  // Well formed, but sent over an applet's connection. Were it obeyed, the emulator would quit and
  // the checks after the loop would fail.
  lcd_protocol::encode(command, lcd_protocol::Command{{"quit"}});
  for (const auto& bad : {header(lcd_protocol::kMaxBody + 1, 6), header(0, 99), shortFrame, command}) {
    auto evil = applet("evil");
    evil->sendRaw(bad);
    EXPECT_TRUE(evil->closedByPeer());
  }
  // The applet that kept to the protocol goes on with the session it opened before the others were
  // dropped. A count of exactly 1 also shows that none of the bad messages counted as a frame.
  good->frame(Device::Color, 128, 0x40);
  EXPECT_TRUE(waitUntil([&] { return frames("color") == 1; }));
  EXPECT_EQ(emulator.status()["clients"].size(), 1u);
}

TEST_F(Emulator, UnpluggedDeviceRefusesOpensAndPlugAnnouncesIt) {
  emulator.start({"--headless", "--devices", "mono"});
  EXPECT_EQ(emulator.status()["devices"]["color"]["attached"], false);
  auto a = applet("a");
  // A refused open leaves the connection usable: the same applet opens the other device next, and
  // this one once it is plugged in.
  EXPECT_EQ(a->open(Device::Color), 1167u);
  ASSERT_EQ(a->open(Device::Mono), 0u);
  ASSERT_EQ(emulator.ctl({"unplug", "mono"}).exitStatus, 0);
  ASSERT_EQ(emulator.ctl({"plug", "color"}).exitStatus, 0);
  EXPECT_EQ(a->open(Device::Color), 0u);
  // Mono was open on this connection before the unplug, and opening it again is now refused.
  EXPECT_EQ(a->open(Device::Mono), 1167u);
}

TEST_F(Emulator, SecondEmulatorRefusesToStart) {
  emulator.start();
  auto second = runProgram({emulatorBinary(), "--headless"}, {{"LCD_EMULATOR_SOCKET", emulator.socketPath()}});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  // A second start that removed or took over the socket file would make this status call fail.
  EXPECT_EQ(emulator.ctl({"status"}).exitStatus, 0) << "the first one keeps its socket";
}

TEST_F(Emulator, SocketLeftByADeadEmulatorIsReplaced) {
  // Binding creates the socket file and closing the descriptor does not remove it, which is the
  // state an emulator leaves when it dies without cleaning up.
  lcd_protocol::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address is zeroed and one byte is left out of the copy, so the path stays terminated.
  std::strncpy(addr.sun_path, emulator.socketPath().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  fd.reset();  // the file stays, nobody listens
  ASSERT_TRUE(fs::exists(emulator.socketPath()));
  emulator.start();
  EXPECT_TRUE(applet("a")->connected());
}

TEST_F(Emulator, PathHoldingSomethingElseIsLeftAlone) {
  std::ofstream(emulator.socketPath()) << "precious";
  auto r = runProgram({emulatorBinary(), "--headless"}, {{"LCD_EMULATOR_SOCKET", emulator.socketPath()}});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("not a socket"), std::string::npos) << r.err;
  std::ifstream in(emulator.socketPath());
  std::string content;
  in >> content;
  EXPECT_EQ(content, "precious");
}

TEST_F(Emulator, CreatesAPrivateDirectoryAndSocketAndRemovesTheSocketOnEachEndingSignal) {
  // In the first round the folder does not exist and has to be made; the later rounds find it
  // there and must still get the same permissions.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    EmulatorProcess nested(dir.path() + "/sub/socket");
    nested.start();
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(nested.socketPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    nested.kill(signal);
    // Status 0 shows that the signal led to an orderly exit and did not simply kill the process.
    EXPECT_EQ(nested.wait(), 0) << strsignal(signal);
    EXPECT_FALSE(fs::exists(nested.socketPath())) << strsignal(signal);
  }
}

// Taps and clicks of no length in a row: the applet gets every press and
// every release, in order, however fast they come.
TEST_F(Emulator, EveryTapInARowReachesTheAppletAsAPressAndARelease) {
  emulator.start();
  auto a = applet("a");
  ASSERT_EQ(a->open(Device::Mono), 0u);
  constexpr int kTaps = 13;
  // Each ctl call returns before the next is made, so the taps have a definite order.
  for (int i = 0; i < kTaps; ++i) ASSERT_EQ(emulator.ctl({"tap", "mono", "4"}).exitStatus, 0);
  ASSERT_EQ(emulator.ctl({"press", "mono", "1"}).exitStatus, 0);
  ASSERT_EQ(emulator.ctl({"release", "mono", "1"}).exitStatus, 0);
  std::vector<uint32_t> words;
  // One word for each press and each release: 2 * 13 for the taps and 2 for the click, 28 in all.
  // A word that does not come is recorded as 0xDEAD, which matches nothing expected, so the
  // comparison shows where the row broke off.
  for (int i = 0; i < 2 * kTaps + 2; ++i) words.push_back(a->nextButtons(Device::Mono).value_or(0xDEAD));
  std::vector<uint32_t> expected;
  // Button 4 is the bit 0x8, and the 0 after it is the release.
  for (int i = 0; i < kTaps; ++i) expected.insert(expected.end(), {0x8u, 0u});
  expected.insert(expected.end(), {0x1u, 0u});
  EXPECT_EQ(words, expected);
}

TEST_F(Emulator, QuitEndsTheEmulator) {
  emulator.start();
  EXPECT_EQ(emulator.ctl({"quit"}).exitStatus, 0);
  EXPECT_EQ(emulator.wait(), 0);
  // With the emulator gone, ctl must say so and fail, not wait for an answer.
  auto r = emulator.ctl({"status"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("no emulator is running"), std::string::npos) << r.err;
}

TEST_F(Emulator, SnapshotDirectoryFollowsTheScreen) {
  const std::string snaps = dir.path() + "/snaps";
  fs::create_directory(snaps);
  emulator.start({"--headless", "--snapshot-dir", snaps});
  auto a = applet("a");
  ASSERT_EQ(a->open(Device::Mono), 0u);
  a->frame(Device::Mono, 128, kWhite);
  // An absent or unreadable file gives no pixels and counts as not white yet, so waitUntil keeps
  // trying.
  auto white = [&] {
    Picture p = readPng(snaps + "/mono.png");
    return !p.pixels.empty() && std::all_of(p.pixels.begin(), p.pixels.end(), [](uint8_t v) { return v == 255; });
  };
  ASSERT_TRUE(waitUntil(white));
  // A change within the quiet second is still written when it ends.
  a->frame(Device::Mono, 128, 0x80);
  // Grey 0x80 is 128, which the monochrome screen shows as black, so the file must change from 255
  // to 0.
  EXPECT_TRUE(waitUntil([&] {
    Picture p = readPng(snaps + "/mono.png");
    return !p.pixels.empty() && p.pixels[0] == 0;
  }));
  // Any other extension would be a leftover from writing, such as a temporary file.
  for (const auto& entry : fs::directory_iterator(snaps)) EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(Emulator, BadCommandLinesAreUsageErrorsThatNameTheProgramAndPointToHelp) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  for (const Case& c :
       {Case{{"--devices", "mono,lcd"}, "unknown device 'lcd'"}, Case{{"--mono-scale", "0"}, "whole factor"},
        Case{{"--color-scale", "two"}, "whole factor"}, Case{{"--frobnicate"}, "unrecognized option '--frobnicate'"},
        Case{{"--bogus=3"}, "unrecognized option '--bogus'"}, Case{{"--devices"}, "missing value after '--devices'"},
        Case{{"--snapshot-dir", ""}, "name is empty"},
        Case{{"--screen", "both"}, "--screen takes mono or color, not 'both'"},
        Case{{"--on-top"}, "--headless has none"}, Case{{"extra"}, "unexpected argument 'extra'"},
        Case{{"--autostart", "maybe"}, "--autostart takes on or off, not 'maybe'"},
        // Beside --headless: it runs no emulator.
        Case{{"--autostart", "on"}, "--autostart takes no other option"}}) {
    // Every case also gets --headless, so none of them needs a display; the --on-top and
    // --autostart cases depend on it being there.
    std::vector<std::string> argv{emulatorBinary(), "--headless"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = runProgram(argv, {{"LCD_EMULATOR_SOCKET", emulator.socketPath()}});
    EXPECT_EQ(r.exitStatus, 2) << c.args[0];
    // The prefix is 14 characters long. The expected text is rebuilt from the prefix, the rest of
    // the actual first line and the hint, so it matches only if the output is exactly these two
    // lines; the reason is checked separately below.
    EXPECT_EQ(r.err, std::string("lcd-emulator: ") + r.err.substr(14, r.err.find('\n') - 14) +
                         "\nRun with --help for more information.\n")
        << c.args[0];
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args[0] << ": " << r.err;
  }
  // No case got as far as creating the socket.
  EXPECT_FALSE(fs::exists(emulator.socketPath()));
}

// --autostart on where the user's configuration folder cannot be made: the
// reason and status 1. (On and off themselves are tried on the installed
// program, tests/install.)
TEST_F(Emulator, AnAutostartEntryThatCannotBeWrittenIsAFailureWithTheReason) {
  // A plain file stands where the folder is needed, so creating "autostart" below it must fail.
  const fs::path config = fs::path(dir.path()) / "config";
  std::ofstream(config) << "a file where the folder should be";
  const std::string entry = (config / "autostart" / "lcd-emulator.desktop").string();
  auto r = runProgram({emulatorBinary(), "--autostart", "on"}, {{"XDG_CONFIG_HOME", config.string()}});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("lcd-emulator: cannot write " + entry + ": ", 0), 0u) << r.err;
  // The check above accepts any text after the colon, even none, so the empty reason is ruled out
  // here.
  EXPECT_NE(r.err, "lcd-emulator: cannot write " + entry + ": \n") << "the reason is missing";
}

TEST_F(Emulator, SnapshotDirectoryThatIsMissingIsMadePrivateAndAFileInItsPlaceIsRefused) {
  const fs::path made = fs::path(dir.path()) / "new" / "snapshots";
  emulator.start({"--headless", "--snapshot-dir", made.string()});
  // Both levels had to be created, and the parent must be as private as the folder itself. The
  // mask 07777 also takes in the set-id and sticky bits.
  for (const fs::path& folder : {made.parent_path(), made}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
  // The first emulator has to be gone, or the next run could fail because one is already running
  // and not because of the plain file.
  emulator.kill(SIGTERM);
  emulator.wait();

  const fs::path file = fs::path(dir.path()) / "plain-file";
  std::ofstream(file) << "x";
  auto r = runProgram({emulatorBinary(), "--headless", "--snapshot-dir", file.string()},
                      {{"LCD_EMULATOR_SOCKET", emulator.socketPath()}});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("is not a directory"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(emulator.socketPath()));
}

TEST_F(Emulator, WindowWithoutADisplayIsRefusedWithAReason) {
  // The variables are set to empty so that a desktop session running the tests does not lend the
  // emulator its display.
  auto r = runProgram({emulatorBinary()}, {{"LCD_EMULATOR_SOCKET", emulator.socketPath()},
                                           {"DISPLAY", ""},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("use --headless"), std::string::npos) << r.err;
  // Help must work without a display too, so it has to be answered before a window is attempted.
  auto help = runProgram({emulatorBinary(), "--help"}, {{"DISPLAY", ""}});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* part :
       {"--snapshot-dir", "one of 1 2 3 4 for mono", "4=4", "down=Down", "ok=Return", "SIGHUP", "at least 40 ms"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in " << help.out;
  // Every line of the help has to fit a terminal 80 columns wide.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(Emulator, BadControlCommandsChangeNothing) {
  // Colour starts unattached, so pressing a valid button on it is a failure of the moment (1), not
  // a usage error (2).
  emulator.start({"--headless", "--devices", "mono"});
  struct Case {
    std::vector<std::string> args;
    const char* reason;
    int status;
  };
  // A command that is wrong in itself is a usage error (2); one that cannot
  // be done now, a failure (1).
  for (const Case& c :
       {Case{{"press", "mono", "0"}, "use 1 2 3 4", 2}, Case{{"press", "color", "ok"}, "not attached", 1},
        Case{{"tap", "mono", "fire"}, "unknown button", 2}, Case{{"release", "lcd", "1"}, "unknown device", 2},
        Case{{"press", "mono"}, "takes DEVICE BUTTON", 2}, Case{{"plug"}, "takes DEVICE", 2},
        Case{{"snapshot", "mono"}, "takes DEVICE FILE", 2},
        Case{{"snapshot", "mono", dir.path() + "/no/such/dir/x.png"}, "cannot write", 1},
        Case{{"status", "now"}, "unknown command", 2}, Case{{"reboot"}, "unknown command", 2},
        Case{{}, "needs a command", 2}}) {
    auto r = emulator.ctl(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.exitStatus, c.status) << what;
    EXPECT_EQ(r.err.rfind("lcd-emulator: ", 0), 0u) << what << ": " << r.err;
    // The hint to --help must appear exactly when the status is 2: it is wrong beside a failure
    // that other arguments would not cure.
    EXPECT_EQ(r.err.find("Run with --help") != std::string::npos, c.status == 2) << what << ": " << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << what << ": " << r.err;
  }
  // After all the refused commands no button is held and the devices are attached as they were at
  // the start.
  auto status = emulator.status();
  EXPECT_EQ(status["devices"]["mono"]["buttons"], 0);
  EXPECT_EQ(status["devices"]["mono"]["attached"], true);
  EXPECT_EQ(status["devices"]["color"]["attached"], false);
}

TEST_F(Emulator, RelativeSnapshotPathIsTheCallersDirectory) {
  emulator.start();
  const fs::path previous = fs::current_path();
  // The emulator was started before this change of folder, so a path resolved by the emulator and
  // not by the caller would put the file elsewhere.
  fs::current_path(dir.path());
  auto r = emulator.ctl({"snapshot", "color", "relative.png"});
  // Restored before the assertions, as a failing ASSERT returns at once and would leave the
  // process inside a temporary folder.
  fs::current_path(previous);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  Picture p = readPng(dir.path() + "/relative.png");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.channels, 3);
}

// The web view's URLs, as the emulator prints them at start: `ctl url` says
// them again, and the code printed under them reads as the URL to open.
TEST_F(Emulator, CtlUrlRepeatsTheWebViewsUrlsAndTheTerminalCodeReadsAsTheUrl) {
  const std::string log = dir.path() + "/stderr";
  // Set before start, because the URL and the code are printed while the emulator starts.
  emulator.setErrorLog(log);
  // Port 0 lets the system pick a free port, so the actual URL can only be learned from the log.
  emulator.start({"--headless", "--web", "127.0.0.1:0"});
  std::ifstream in(log);
  std::vector<std::string> urls;
  std::string code, line;
  bool inCode = false;
  while (std::getline(in, line)) {
    // Lines with the program's prefix are messages and the others belong to the code. The message
    // announcing the code switches collecting on, and the next message without that phrase
    // switches it off.
    if (line.rfind("lcd-emulator: ", 0) == 0)
      inCode = line.find("scan this code") != std::string::npos;
    else if (inCode)
      code += line + "\n";
    // 12 is the length of "web view at ", so the rest of the line is the URL.
    if (const auto at = line.find("web view at "); at != std::string::npos) urls.push_back(line.substr(at + 12));
  }
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].rfind("http://127.0.0.1:", 0), 0u) << urls[0];
  EXPECT_NE(urls[0].find("/?token="), std::string::npos) << urls[0];

  const CommandResult r = emulator.ctl({"url"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // Must match to the character, token included, with nothing else on standard output.
  EXPECT_EQ(r.out, urls[0] + "\n");

  // Checked before the skip, so a missing code fails even where no QR reader is installed.
  ASSERT_FALSE(code.empty()) << "no code under the URLs";
  if (!qrReaderAvailable()) GTEST_SKIP() << "zbarimg is not installed (Debian package zbar-tools)";
  EXPECT_EQ(readQr(fromHalfBlocks(code)), urls[0]);
}

TEST_F(Emulator, CtlUrlWithoutTheWebViewSaysItIsOff) {
  emulator.start();
  const CommandResult r = emulator.ctl({"url"});
  // The emulator is running and answers, so this is a failure (1) and not a usage error (2).
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("the web view is off"), std::string::npos) << r.err;
}
