// The applet as a user runs it: the pistevo process against a headless
// lcd-emulator, with soft buttons pressed through `lcd-emulator ctl` and the
// screens read back as snapshots. Every wait is for a condition, with a
// generous deadline.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EmulatorProcess.h"
#include "PngReader.h"
#include "platform/shell/ControlClient.h"
#include "tests/applet/AppletProcess.h"

namespace {

using emulator_test::waitUntil;

// Each test has its own directory and emulator, and starts the emulator itself if it needs one.
// The environment ties the processes together: the applet finds the emulator by
// LCD_EMULATOR_SOCKET, and XDG_RUNTIME_DIR keeps its lock and control socket apart from those of
// an applet the user is running.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lock directory must be private; mkdtemp makes it so.
        environment = {{"LCD_EMULATOR_SOCKET", emulator.socketPath()},
                       {"XDG_RUNTIME_DIR", directory.path()},
                       {"QT_QPA_PLATFORM", "offscreen"}};
    }

    // The top line of the device's screen now, with the airfield's number
    // and name; empty when there is none. The lines below may scroll, so
    // two frames of one airfield can differ there.
    std::vector<uint8_t> Screen(const std::string& device)
    {
        const std::string file = directory.path() + "/" + device + ".png";
        // A failed snapshot gives an empty result, not a test failure, because callers poll this
        // while the emulator may not be ready. They must rule out an empty result before they take
        // a difference for a change.
        if (emulator.ctl({"snapshot", device, file}).exitStatus != 0) {
            return {};
        }
        const auto picture = emulator_test::readPng(file);
        // The height in pixels of the strip compared, which differs between the two screens.
        const int rows = device == "mono" ? 13 : 28;
        // For example, a picture 100 pixels wide with 3 channels gives 100 * 3 * 13 = 3900 bytes
        // for mono. A shorter picture is refused below, so the slice cannot run past its end.
        const size_t bytes = static_cast<size_t>(picture.width) * picture.channels * rows;
        if (picture.pixels.size() < bytes) {
            return {};
        }
        return {picture.pixels.begin(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(bytes)};
    }

    bool BothOpen()
    {
        const auto status = emulator.status();
        // Checked before clients[0] is touched: the status may lack the key or have an empty list
        // while the applet is still connecting.
        if (!status.contains("clients") || status["clients"].empty()) {
            return false;
        }
        // Open, and each has shown the applet's first frame.
        const auto& open = status["clients"][0]["open"];
        const auto& devices = status["devices"];
        // Looks at the first client only, so a test that starts one applet after another has to
        // wait for the earlier one to leave. A key that is missing counts as not open or as no
        // frames.
        return open.value("mono", false) && open.value("color", false) && devices["mono"].value("frames", 0) > 0 &&
               devices["color"].value("frames", 0) > 0;
    }

    bool NoClient()
    {
        const auto status = emulator.status();
        // The key has to be present: a status without it, as when the emulator does not answer, is
        // not taken as proof that the applet has left.
        return status.contains("clients") && status["clients"].empty();
    }

    // Taps a button and waits until the screen leaves `before`; the new screen.
    std::vector<uint8_t> TapAndWaitForChange(const std::string& device, const std::string& button,
                                             const std::vector<uint8_t>& before)
    {
        EXPECT_EQ(emulator.ctl({"tap", device, button}).exitStatus, 0);
        std::vector<uint8_t> now;
        EXPECT_TRUE(waitUntil([&] {
            now = Screen(device);
            // An empty screen also differs from `before`, so it is excluded; otherwise one failed
            // snapshot would pass for a page change. If the wait runs out, the test goes on with
            // the last screen read.
            return !now.empty() && now != before;
        })) << device
            << " " << button << " changed nothing";
        return now;
    }

    // Declared before the emulator, whose socket path is built from it. Members are destroyed in
    // reverse, so the directory also outlives the emulator.
    emulator_test::TempDir directory;
    emulator_test::EmulatorProcess emulator{directory.path() + "/socket"};
    std::map<std::string, std::string> environment;
    const std::string airfields = std::string(PISTEVO_SOURCE_DIR) + "/tests/applet/fixtures/three.xml";
};

TEST_F(EndToEndTest, BothKeyboardsPageThroughTheListAndExitLetsThemGo)
{
    emulator.start();
    AppletProcess applet;
    applet.Start({"--airfields", airfields}, environment);
    // The client must be there before a button is tapped; a tap with no applet listening would
    // change nothing.
    ASSERT_TRUE(waitUntil([&] { return BothOpen(); })) << emulator.status().dump();

    std::vector<uint8_t> firstMono;
    std::vector<uint8_t> firstColor;
    ASSERT_TRUE(waitUntil([&] {
        firstMono = Screen("mono");
        firstColor = Screen("color");
        return !firstMono.empty() && !firstColor.empty();
    }));

    // Forward, then back again, on each keyboard.
    const auto second = TapAndWaitForChange("mono", "4", firstMono);
    EXPECT_EQ(emulator.ctl({"tap", "mono", "3"}).exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") == firstMono; })) << "mono back did not return";

    TapAndWaitForChange("color", "right", firstColor);
    EXPECT_EQ(emulator.ctl({"tap", "color", "left"}).exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return Screen("color") == firstColor; })) << "colour back did not return";

    // Back from the first airfield wraps to the last, which is neither the
    // first nor the second.
    const auto last = TapAndWaitForChange("mono", "3", firstMono);
    // The helper has already made sure that this is not the first airfield. With three in the
    // list, not being the second either leaves only the third.
    EXPECT_NE(last, second);
    // Forward from the last airfield wraps as well, back to the first.
    EXPECT_EQ(emulator.ctl({"tap", "mono", "4"}).exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") == firstMono; }));

    // The exit status is 0, so the applet ends in an orderly way; the emulator must then list no
    // client.
    EXPECT_EQ(applet.Terminate(), 0);
    EXPECT_TRUE(waitUntil([&] { return NoClient(); })) << emulator.status().dump();
}

TEST_F(EndToEndTest, ASecondInstanceEndsAtOnceAndTheFirstRunsOn)
{
    emulator.start();
    AppletProcess first;
    first.Start({"--airfields", airfields}, environment);
    ASSERT_TRUE(waitUntil([&] { return BothOpen(); }));

    std::map<std::string, std::string> env = environment;
    // Runs with the same XDG_RUNTIME_DIR as the first, which is how the two meet at one lock. With
    // another directory both would run.
    const auto second = emulator_test::runProgram({PISTEVO_EXECUTABLE, "--airfields", airfields}, env);
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.err.find("pistevo: already running\n"), std::string::npos) << second.err;
    // The refused instance must not have disturbed the first one's hold on either keyboard.
    EXPECT_TRUE(BothOpen());
    EXPECT_EQ(first.Terminate(), 0);
}

TEST_F(EndToEndTest, ShowMovesBothKeyboardsToTheAirfieldItNames)
{
    emulator.start();
    AppletProcess applet;
    applet.Start({"--airfields", airfields}, environment);
    ASSERT_TRUE(waitUntil([&] { return BothOpen(); }));
    std::vector<uint8_t> firstMono;
    std::vector<uint8_t> firstColor;
    ASSERT_TRUE(waitUntil([&] {
        firstMono = Screen("mono");
        firstColor = Screen("color");
        return !firstMono.empty() && !firstColor.empty();
    }));
    // Each call is a process of its own that reaches the applet through the shared runtime
    // directory. The answer is on its stdout, a refusal on its stderr with status 1.
    const auto show = [&](const std::string& airfield) {
        return emulator_test::runProgram({PISTEVO_EXECUTABLE, "--show", airfield}, environment);
    };

    // By ICAO code, in any case: both screens leave the first airfield.
    const auto byCode = show("egbb");
    EXPECT_EQ(byCode.exitStatus, 0) << byCode.err;
    // The answer is the position in the list, the list's length and the name. It does not contain
    // the airfield's own number, which is 8 for Bravo.
    EXPECT_EQ(byCode.out, "2/3 Bravo\n");
    std::vector<uint8_t> secondMono;
    std::vector<uint8_t> secondColor;
    EXPECT_TRUE(waitUntil([&] {
        secondMono = Screen("mono");
        secondColor = Screen("color");
        return !secondMono.empty() && secondMono != firstMono && !secondColor.empty() && secondColor != firstColor;
    })) << "both screens show the airfield asked for";

    // By number, to the last: a step forward on a keyboard then wraps to the
    // first, so the shared index itself moved.
    const auto byNumber = show("9");
    // "9" is the airfield's number, not its place: the fixture numbers its three airfields 7, 8
    // and 9, so the answer is 3/3.
    EXPECT_EQ(byNumber.exitStatus, 0) << byNumber.err;
    EXPECT_EQ(byNumber.out, "3/3 Charlie\n");
    // Waits until both screens have left Bravo before the tap, so that the next comparison starts
    // from Charlie.
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") != secondMono && Screen("color") != secondColor; }));
    EXPECT_EQ(emulator.ctl({"tap", "mono", "4"}).exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") == firstMono; })) << "forward from the last is the first";

    // By position: the nearest airfield that has coordinates.
    EXPECT_EQ(show("8").exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return Screen("color") == secondColor; }));
    const auto byPosition = show("41.6,41.6");
    EXPECT_EQ(byPosition.exitStatus, 0) << byPosition.err;
    EXPECT_EQ(byPosition.out, "1/3 Alpha\n");
    EXPECT_TRUE(waitUntil([&] { return Screen("color") == firstColor && Screen("mono") == firstMono; }));

    const auto unknown = show("ZZZZ");
    // An unknown code is an error of the request only. The applet keeps running, as the requests
    // after it show.
    EXPECT_EQ(unknown.exitStatus, 1);
    EXPECT_EQ(unknown.err, "pistevo: no airfield of ICAO code ZZZZ\n");
    EXPECT_EQ(unknown.out, "");

    // What is not a request is answered so, and changes nothing.
    const std::string socket = directory.path() + "/pistevo/control.socket";
    for (const char* garbage : {"quit", "show UGKO; rm -rf ~", "show \x01\x02"}) {
        // Asks the socket directly, since these strings are to reach the applet as they stand,
        // without the command line's own handling. Answered with an error is still Answered: the
        // exchange worked and the request was refused.
        const auto answer = pistevo::shell::ControlClient::Ask(socket, garbage);
        EXPECT_EQ(answer.outcome, pistevo::shell::ControlClient::Outcome::Answered) << garbage;
        EXPECT_EQ(answer.reply, "error not a request") << garbage;
    }
    EXPECT_EQ(show("EGAA").out, "1/3 Alpha\n") << "the applet answers on";

    EXPECT_EQ(applet.Terminate(), 0);
    const auto after = show("EGAA");
    // Once the applet has gone, a request fails with its own message and does not start a new
    // applet.
    EXPECT_EQ(after.exitStatus, 1);
    EXPECT_EQ(after.err, "pistevo: not running\n");
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/pistevo/control.socket")) << "removed at the end";
}

TEST_F(EndToEndTest, QuitEndsTheRunningAppletAsExitDoes)
{
    emulator.start();
    AppletProcess applet;
    applet.Start({"--airfields", airfields}, environment);
    ASSERT_TRUE(waitUntil([&] { return BothOpen(); }));

    const auto quit = emulator_test::runProgram({PISTEVO_EXECUTABLE, "--quit"}, environment);
    EXPECT_EQ(quit.exitStatus, 0) << quit.err;
    // The test sends no signal here: the applet ends because of --quit alone, and with status 0,
    // as on a normal exit.
    EXPECT_EQ(applet.Wait(), 0);
    EXPECT_TRUE(waitUntil([&] { return NoClient(); })) << emulator.status().dump();

    // With nothing left to end, the same command reports that and fails.
    const auto again = emulator_test::runProgram({PISTEVO_EXECUTABLE, "--quit"}, environment);
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_NE(again.err.find("pistevo: not running\n"), std::string::npos) << again.err;
}

std::string ReadAll(const std::string& path)
{
    // A file that does not exist yet gives an empty string, so the log can be polled before the
    // applet has created it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(EndToEndTest, ADisplayThatNamesNothingLeavesTheAppletRunningWithoutATray)
{
    // No X server answers on :87, and no compositor listens under that name
    // in the test's own runtime directory.
    const std::pair<std::string, std::string> displays[] = {{"DISPLAY", ":87"},
                                                            {"WAYLAND_DISPLAY", "pistevo-no-compositor"}};
    emulator.start();
    for (const auto& [variable, display] : displays) {
        auto env = environment;
        // Replaces the fixture's "offscreen", which needs no display. Both display variables are
        // emptied as well, so that only the one under test names anything and the developer's own
        // session is not used.
        env["QT_QPA_PLATFORM"] = "";
        env["DISPLAY"] = "";
        env["WAYLAND_DISPLAY"] = "";
        env[variable] = display;
        const std::string log = directory.path() + "/stderr";
        AppletProcess applet;
        // Must come before Start, as the stream is given to the process when it is launched.
        applet.SendStderrTo(log);
        applet.Start({"--airfields", airfields}, env);
        EXPECT_TRUE(waitUntil([&] { return BothOpen(); })) << variable << ": " << ReadAll(log);
        EXPECT_EQ(applet.Terminate(), 0) << variable;
        // The whole log is compared: the failed display is told once, and nothing else is. Both
        // rounds use the same path, so the file has to begin empty each time.
        EXPECT_EQ(ReadAll(log), "pistevo: cannot open display " + display + "; running without a tray icon\n");
        // The next round's BothOpen could otherwise be satisfied by this round's applet, if the
        // emulator still listed it.
        ASSERT_TRUE(waitUntil([&] { return NoClient(); }));
    }
}

// The messages of the lines on stderr, each checked for its time stamp.
std::vector<std::string> StampedMessages(const std::string& text)
{
    // A line is a date, a time with milliseconds, then "pistevo: " and the message; the one group
    // captures the message. Static, so the expression is built only once.
    static const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} pistevo: (.*)$)");
    std::vector<std::string> messages;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
        // After a failed match the result has no groups, and the raw line is kept. It has already
        // failed the test, and keeping it lets later output show what it was.
        messages.push_back(match.size() > 1 ? match[1].str() : line);
    }
    return messages;
}

// `lines` begin with `ordered` in that order, then hold `unordered` in any.
void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& ordered,
                 std::vector<std::string> unordered)
{
    // The count is checked first because lines[i] is read below without a further check. An ASSERT
    // leaves only this function; the calling test goes on.
    ASSERT_EQ(lines.size(), ordered.size() + unordered.size()) << testing::PrintToString(lines);
    for (size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(ordered[i], 0), 0u) << lines[i];
    }
    for (size_t i = ordered.size(); i < lines.size(); ++i) {
        // The first expected beginning that fits is used up, so none of them should be the start
        // of another.
        const auto match = std::find_if(unordered.begin(), unordered.end(),
                                        [&](const std::string& start) { return lines[i].rfind(start, 0) == 0; });
        if (match == unordered.end()) {
            ADD_FAILURE() << "unexpected: " << lines[i];
        } else {
            // Each expected beginning can serve one line only; a second copy of a message then
            // shows up as unexpected. The list is taken by value, so the caller's is untouched.
            unordered.erase(match);
        }
    }
}

TEST_F(EndToEndTest, VerboseTellsEachChangeOfTheLinkAcrossAnEmulatorRestartAndIsSilentOtherwise)
{
    const std::string log = directory.path() + "/stderr";
    // The same restart is played twice, so the silent round shows that the messages of the first
    // one come from --verbose alone.
    for (const bool verbose : {true, false}) {
        emulator.start();
        AppletProcess applet;
        applet.SendStderrTo(log);
        std::vector<std::string> arguments = {"--airfields", airfields};
        if (verbose) {
            arguments.push_back("--verbose");
        }
        applet.Start(arguments, environment);
        ASSERT_TRUE(waitUntil([&] { return BothOpen(); }));
        // SIGKILL gives the emulator no chance to say goodbye, so the applet has to notice the
        // loss by itself. wait() then collects the process before a new one takes the same socket.
        emulator.kill(SIGKILL);
        emulator.wait();
        // The applet has seen the emulator go when its link says so, or,
        // silently, after a while of retrying.
        if (verbose) {
            ASSERT_TRUE(waitUntil([&] { return ReadAll(log).find("not connected") != std::string::npos; }))
                << ReadAll(log);
        } else {
            // At a tick of 30 ms this is about ten attempts to connect, enough for a stray message
            // to reach the log.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        emulator.start();
        // The status now comes from the new emulator, so this holds only once the applet has
        // connected again and drawn on both screens.
        ASSERT_TRUE(waitUntil([&] { return BothOpen(); }));
        EXPECT_EQ(applet.Terminate(), 0);
        emulator.kill(SIGTERM);
        emulator.wait();

        const std::vector<std::string> messages = StampedMessages(ReadAll(log));
        if (!verbose) {
            // Losing the service, retrying and connecting again must not leave a single line.
            EXPECT_TRUE(messages.empty()) << ReadAll(log);
            continue;
        }
        // By their beginnings: the lines that must come in this order, and
        // after each, the lines whose order depends on when the service's
        // thread delivers the arrivals.
        const std::string closed = "the LCD service closed the connection";
        const auto found = std::find(messages.begin(), messages.end(), closed);
        ASSERT_NE(found, messages.end()) << ReadAll(log);
        // The line about the closed connection divides the log and belongs to neither half. What
        // the service's thread delivers may change its order within a half, but must not cross the
        // line.
        const std::vector<std::string> beforeLoss(messages.begin(), found);
        const std::vector<std::string> afterLoss(found + 1, messages.end());
        const auto library = std::filesystem::path(PISTEVO_EXECUTABLE).parent_path() / "liblcd-virtual.so";
        // Eight lines in all. Beginnings such as "(connection " and "(device " stop before a
        // number, which can differ from run to run.
        ExpectLines(beforeLoss,
                    {"LCD service library loaded: " + library.string(), "LCD service started",
                     "connected to the LCD service (connection "},
                    {"monochrome keyboard arrived", "monochrome keyboard opened (device ", "colour keyboard arrived",
                     "colour keyboard opened (device ", "airfields loaded from " + airfields + ": 3 airfields"});
        // Six lines in all, with "not connected" once among them although every tick tries again:
        // only a change of the link is told, not each attempt.
        ExpectLines(afterLoss,
                    {"not connected to the LCD service: 1722 (no LCD service answers); trying again on every tick",
                     "connected to the LCD service (connection "},
                    {"monochrome keyboard opened (device ", "colour keyboard opened (device ",
                     "monochrome keyboard arrived", "colour keyboard arrived"});
    }
}

TEST_F(EndToEndTest, ABadFileOrAMissingServiceEndsTheRunWithTheReason)
{
    const std::string malformed = std::string(PISTEVO_SOURCE_DIR) + "/tests/applet/fixtures/malformed.xml";
    // No emulator is started in this test: a bad file ends the run with its reason without one.
    // runProgram returns after the process has ended, so the exit status is the applet's own.
    const auto bad = emulator_test::runProgram({PISTEVO_EXECUTABLE, "--airfields", malformed}, environment);
    EXPECT_EQ(bad.exitStatus, 1);
    EXPECT_NE(bad.err.find(malformed + ":4: bad parse\n"), std::string::npos) << bad.err;

    auto env = environment;
    // Names a library that does not exist. The airfield file is a good one this time, so the
    // service is the only thing that can stop the run.
    env["LCD_SERVICE_LIBRARY"] = directory.path() + "/no-such-service.so";
    const auto noService = emulator_test::runProgram({PISTEVO_EXECUTABLE, "--airfields", airfields}, env);
    EXPECT_EQ(noService.exitStatus, 1);
    EXPECT_NE(noService.err.find("pistevo: cannot start the LCD service: "), std::string::npos) << noService.err;
    EXPECT_NE(noService.err.find("no-such-service.so"), std::string::npos) << noService.err;
}

TEST_F(EndToEndTest, AHangupOrASavedFileShowsTheNewAirfieldsOnBothKeyboards)
{
    namespace fs = std::filesystem;
    const std::string fixtures = std::string(PISTEVO_SOURCE_DIR) + "/tests/applet/fixtures/";
    // The applet's file is a link into another folder, as a user's
    // configuration kept elsewhere is.
    const fs::path linked = fs::path(directory.path()) / "linked";
    const fs::path real = fs::path(directory.path()) / "real";
    fs::create_directories(linked);
    fs::create_directories(real);
    // The test edits copies in its own directory; the fixtures themselves stay as they are.
    fs::copy_file(airfields, real / "Airfields.xml");
    fs::create_symlink(real / "Airfields.xml", linked / "Airfields.xml");

    emulator.start();
    AppletProcess applet;
    const std::string log = directory.path() + "/stderr";
    applet.SendStderrTo(log);
    const std::string file = (linked / "Airfields.xml").string();
    // The reloads are counted from the log, and without --verbose the applet writes none of these
    // lines.
    applet.Start({"--verbose", "--airfields", file}, environment);
    ASSERT_TRUE(waitUntil([&] { return BothOpen(); })) << emulator.status().dump();
    const auto firstMono = Screen("mono");
    const auto firstColor = Screen("color");
    ASSERT_FALSE(firstMono.empty());
    const auto reloads = [&](int airfields) {
        const std::string text = ReadAll(log);
        // The path is that of the link, as given on the command line, and not that of the file
        // behind it.
        const std::string line = "airfields reloaded from " + file + ": " + std::to_string(airfields) + " airfields";
        int count = 0;
        // Counts over the whole log since the start, so the numbers add up: three airfields are
        // reloaded once by the hangup and once by the rename at the end, which makes 2.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        return count;
    };

    // A hangup reloads the file, which nothing has changed.
    applet.Signal(SIGHUP);
    EXPECT_TRUE(waitUntil([&] { return reloads(3) == 1; })) << ReadAll(log);

    // A save through the link: Alpha, shown first, has left the edited
    // file, whose first airfield shows.
    fs::copy_file(fixtures + "three-edited.xml", real / "Airfields.xml", fs::copy_options::overwrite_existing);
    EXPECT_TRUE(waitUntil([&] { return reloads(4) == 1; })) << ReadAll(log);
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") != firstMono && Screen("color") != firstColor; }))
        << "the saved file did not show";

    // A save by rename replaces the link with the first file again.
    fs::copy_file(airfields, linked / "Airfields.xml.new");
    fs::rename(linked / "Airfields.xml.new", linked / "Airfields.xml");
    EXPECT_TRUE(waitUntil([&] { return reloads(3) == 2; })) << ReadAll(log);
    // Alpha is in the list again and shows on both keyboards, as at the start.
    EXPECT_TRUE(waitUntil([&] { return Screen("mono") == firstMono && Screen("color") == firstColor; }))
        << "the file saved by rename did not show";
    EXPECT_EQ(applet.Terminate(), 0);
}

}  // namespace
