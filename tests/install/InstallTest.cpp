// `cmake --install` into a prefix of its own, one that is not on PATH and
// holds a space: every file lands where the install layout says, the desktop
// entries, the unit and the manual pages are valid and name the programs and
// files where they are, the manifest lists exactly what was installed, and the
// installed applet, with no service path given, finds the installed service
// library and drives the installed emulator, started as a login would.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "tests/applet/AppletProcess.h"

namespace {

namespace fs = std::filesystem;
using emulator_test::runProgram;
using emulator_test::waitUntil;

// Icons are square, so one number gives both the folder name, such as 48x48, and the expected
// width and height.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so that a missing or short file yields zeros for what was not read, and a
    // missing icon compares as 0 by 0.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG numbers are big-endian, and the first chunk puts the width at byte 16 and the height at
    // byte 20. The bytes 0, 0, 1, 0 make 1 << 8 = 256.
    const auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {word(16), word(20)};
}

// A file that cannot be opened reads as the empty string, the same as an empty file.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests look at an install already made under this prefix. They must leave no files in it,
// because the manifest test compares the whole tree with the list.
const fs::path kPrefix = PISTEVO_PREFIX;

TEST(InstallTest, EveryFileLandsInItsPlace)
{
    const fs::path bin = kPrefix / INSTALL_BINDIR;
    const fs::path data = kPrefix / INSTALL_DATADIR;
    for (const fs::path& file :
         {bin / "pistevo", bin / "lcd-emulator", bin / "pistevo-import",
          kPrefix / INSTALL_LIBDIR / "pistevo" / "liblcd-virtual.so", data / "applications" / "pistevo.desktop",
          data / "applications" / "lcd-emulator.desktop",
          kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart" / "pistevo.desktop",
          kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart" / "lcd-emulator.desktop",
          kPrefix / USER_UNIT_DIR / "lcd-emulator.service", data / "pistevo" / "Airfields.xml",
          kPrefix / INSTALL_MANDIR / "man1" / "pistevo.1", kPrefix / INSTALL_MANDIR / "man1" / "lcd-emulator.1",
          kPrefix / INSTALL_MANDIR / "man1" / "pistevo-import.1"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    for (int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = data / "icons" / "hicolor" / folder / "apps" / "pistevo.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_EQ(Contents(data / "pistevo" / "Airfields.xml"),
              Contents(fs::path(PISTEVO_SOURCE_DIR) / "examples/Airfields.xml"));
}

const fs::path kAutostart = kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart";
const fs::path kApplications = kPrefix / INSTALL_DATADIR / "applications";

TEST(InstallTest, DesktopEntriesAreValidAndTheAutostartOnesAreOff)
{
    const fs::path validator = "/usr/bin/desktop-file-validate";
    if (!fs::exists(validator)) {
        GTEST_SKIP() << "desktop-file-validate is missing (scripts/setup.sh installs it)";
    }
    for (const fs::path& entry : {kApplications / "pistevo.desktop", kApplications / "lcd-emulator.desktop",
                                  kAutostart / "pistevo.desktop", kAutostart / "lcd-emulator.desktop"}) {
        const auto result = runProgram({validator.string(), entry.string()});
        EXPECT_EQ(result.exitStatus, 0) << entry << "\n" << result.out << result.err;
        EXPECT_EQ(result.out + result.err, "") << entry << ": hints or warnings";
    }
    for (const char* program : {"pistevo", "lcd-emulator"}) {
        const fs::path entry = kAutostart / (std::string(program) + ".desktop");
        EXPECT_NE(Contents(entry).find("\nHidden=true\n"), std::string::npos) << Contents(entry);
    }
}

// The value of a key in a desktop entry or unit ("" when missing).
std::string Value(const fs::path& file, const std::string& key)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// The prefix is no system one: every entry names its program by the path,
// in the quotes that its space needs.
TEST(InstallTest, EntriesNameTheInstalledProgramsByTheirPaths)
{
    const std::string bin = (kPrefix / INSTALL_BINDIR).string();
    EXPECT_EQ(Value(kApplications / "pistevo.desktop", "Exec"), "\"" + bin + "/pistevo\"");
    EXPECT_EQ(Value(kAutostart / "pistevo.desktop", "Exec"), "\"" + bin + "/pistevo\"");
    EXPECT_EQ(Value(kApplications / "lcd-emulator.desktop", "Exec"), "\"" + bin + "/lcd-emulator\"");
    EXPECT_EQ(Value(kAutostart / "lcd-emulator.desktop", "Exec").rfind("\"" + bin + "/lcd-emulator\"", 0), 0u);
    EXPECT_EQ(
        Value(kPrefix / USER_UNIT_DIR / "lcd-emulator.service", "ExecStart").rfind("\"" + bin + "/lcd-emulator\"", 0),
        0u);
}

// The words of a command line after its quoted first one.
std::vector<std::string> ArgumentsAfterTheProgram(const std::string& command)
{
    std::vector<std::string> words;
    std::istringstream in(command.substr(command.find('"', 1) + 1));
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The login entry and the unit start the installed emulator with the web view
// on this machine only, not on its network. (The port becomes 0, any free one,
// so that the test takes no port that a real emulator may hold.)
TEST(InstallTest, TheEmulatorsLoginCommandsStartItWithTheWebViewOnLocalhost)
{
    for (const std::string& command : {Value(kAutostart / "lcd-emulator.desktop", "Exec"),
                                       Value(kPrefix / USER_UNIT_DIR / "lcd-emulator.service", "ExecStart")}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = ArgumentsAfterTheProgram(command);
        const auto web = std::find(args.begin(), args.end(), "--web");
        ASSERT_TRUE(web != args.end() && web + 1 != args.end());
        EXPECT_EQ(web[1].rfind("127.0.0.1:", 0), 0u);
        web[1] = "127.0.0.1:0";

        emulator_test::TempDir run;
        emulator_test::EmulatorProcess emulator(run.path() + "/socket");
        emulator.setBinary((kPrefix / INSTALL_BINDIR / "lcd-emulator").string());
        emulator.setErrorLog(run.path() + "/emulator.log");
        emulator.start(args, {{"QT_QPA_PLATFORM", "offscreen"}});
        EXPECT_TRUE(waitUntil([&] {
            return Contents(run.path() + "/emulator.log").find("web view at http://127.0.0.1:") != std::string::npos;
        })) << Contents(run.path() + "/emulator.log");
        emulator.kill(SIGTERM);
        EXPECT_EQ(emulator.wait(), 0);
    }
}

TEST(InstallTest, TheUserUnitVerifies)
{
    const fs::path analyze = "/usr/bin/systemd-analyze";
    if (!fs::exists(analyze)) {
        GTEST_SKIP() << "systemd-analyze is missing (scripts/setup.sh --tests installs systemd)";
    }
    // No user manager needs to run: verify reads the unit, checks that its
    // program may be run and that its manual page is found.
    emulator_test::TempDir runtime;
    const auto result =
        runProgram({analyze.string(), "--user", "verify", (kPrefix / USER_UNIT_DIR / "lcd-emulator.service").string()},
                   {{"XDG_RUNTIME_DIR", runtime.path()}, {"MANPATH", (kPrefix / INSTALL_MANDIR).string()}});
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(result.out + result.err, "");
}

TEST(InstallTest, TheManifestListsExactlyTheInstalledFiles)
{
    // Sets make the order of the manifest irrelevant and let one comparison catch both a listed
    // file that is absent and an installed file that is not listed. Paths compare by their
    // spelling, so the manifest must write the prefix as kPrefix does.
    std::set<fs::path> listed;
    std::ifstream manifest(PISTEVO_MANIFEST);
    for (std::string line; std::getline(manifest, line);) {
        listed.insert(line);
    }
    std::set<fs::path> installed;
    for (const auto& entry : fs::recursive_directory_iterator(kPrefix)) {
        if (!entry.is_directory()) {
            installed.insert(entry.path());
        }
    }
    // Without this, an empty prefix and an unreadable manifest would compare equal and pass.
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(listed, installed);
}

TEST(InstallTest, TheInstalledAppletDrivesTheInstalledEmulator)
{
    // The socket and the applet's runtime directory both lie in this temporary directory, apart
    // from those of a running desktop session.
    emulator_test::TempDir run;
    emulator_test::EmulatorProcess emulator(run.path() + "/socket");
    emulator.setBinary((kPrefix / INSTALL_BINDIR / "lcd-emulator").string());
    emulator.start();

    // No service path: the applet must find its library through the layout.
    unsetenv("LCD_SERVICE_LIBRARY");
    AppletProcess applet((kPrefix / INSTALL_BINDIR / "pistevo").string());
    applet.Start({"--airfields", (kPrefix / INSTALL_DATADIR / "pistevo" / "Airfields.xml").string()},
                 {{"LCD_EMULATOR_SOCKET", emulator.socketPath()},
                  {"XDG_RUNTIME_DIR", run.path()},
                  {"QT_QPA_PLATFORM", "offscreen"}});
    // The applet needs time to start and draw, so the status is polled until both devices have
    // counted a frame. The test for "devices" comes first, so that the lookups after it run on a
    // status that has the key.
    EXPECT_TRUE(waitUntil([&] {
        const auto status = emulator.status();
        return status.contains("devices") && status["devices"]["mono"].value("frames", 0) > 0 &&
               status["devices"]["color"].value("frames", 0) > 0;
    })) << emulator.status().dump();
    EXPECT_EQ(applet.Terminate(), 0);
}

// PATH as a login has it: the system's directories, not the prefix's.
const std::string kSystemPath = "/usr/local/bin:/usr/bin:/bin";

TEST(InstallTest, EachProgramTurnsItsAutostartOnAndOff)
{
    for (const std::string program : {"pistevo", "lcd-emulator"}) {
        SCOPED_TRACE(program);
        emulator_test::TempDir config;
        const std::string installed = (kPrefix / INSTALL_BINDIR / program).string();
        const fs::path entry = fs::path(config.path()) / "autostart" / (program + ".desktop");
        const auto on =
            runProgram({installed, "--autostart", "on"}, {{"XDG_CONFIG_HOME", config.path()}, {"PATH", kSystemPath}});
        EXPECT_EQ(on.exitStatus, 0) << on.err;
        EXPECT_EQ(on.out, program + ": starts when you log in: " + entry.string() + " written\n");
        // The user's entry stands over the installed one, of the same name:
        // the same entry, not hidden.
        EXPECT_EQ(Contents(entry) + "Hidden=true\n", Contents(kAutostart / (program + ".desktop")));

        // Where PATH finds this program, the entry names it so.
        const std::string withPrefix = (kPrefix / INSTALL_BINDIR).string() + ":" + kSystemPath;
        EXPECT_EQ(
            runProgram({installed, "--autostart", "on"}, {{"XDG_CONFIG_HOME", config.path()}, {"PATH", withPrefix}})
                .exitStatus,
            0);
        const std::string exec = Value(entry, "Exec");
        EXPECT_EQ(exec.substr(0, exec.find(' ')), program) << Contents(entry);

        const auto off = runProgram({installed, "--autostart", "off"}, {{"XDG_CONFIG_HOME", config.path()}});
        EXPECT_EQ(off.exitStatus, 0) << off.err;
        EXPECT_EQ(off.out, program + ": does not start when you log in: " + entry.string() + " removed\n");
        EXPECT_FALSE(fs::exists(entry));
    }
}

// The applet's autostart entry, started as a desktop starts it at login (gio
// refuses an entry whose program PATH does not find), finds its files and
// draws on the emulator.
TEST(InstallTest, TheAutostartEntryStartsTheInstalledApplet)
{
    const fs::path gio = "/usr/bin/gio";
    if (!fs::exists(gio)) {
        GTEST_SKIP() << "gio is missing (scripts/setup.sh --tests installs libglib2.0-bin)";
    }
    emulator_test::TempDir run;
    emulator_test::EmulatorProcess emulator(run.path() + "/socket");
    emulator.setBinary((kPrefix / INSTALL_BINDIR / "lcd-emulator").string());
    emulator.start();
    emulator_test::TempDir config;
    fs::create_directories(fs::path(config.path()) / "pistevo");
    fs::copy_file(kPrefix / INSTALL_DATADIR / "pistevo" / "Airfields.xml",
                  fs::path(config.path()) / "pistevo" / "Airfields.xml");
    const std::string pistevo = (kPrefix / INSTALL_BINDIR / "pistevo").string();
    const std::map<std::string, std::string> login = {{"XDG_CONFIG_HOME", config.path()},
                                                      {"XDG_RUNTIME_DIR", run.path()},
                                                      {"LCD_EMULATOR_SOCKET", emulator.socketPath()},
                                                      {"QT_QPA_PLATFORM", "offscreen"},
                                                      {"PATH", kSystemPath}};
    ASSERT_EQ(runProgram({pistevo, "--autostart", "on"}, login).exitStatus, 0);

    unsetenv("LCD_SERVICE_LIBRARY");
    // gio's output goes to a file: the applet it starts keeps the descriptors.
    const std::string log = run.path() + "/gio.log";
    const auto launch = runProgram({"/bin/sh", "-c", "exec \"$0\" launch \"$1\" >\"$2\" 2>&1", gio.string(),
                                    config.path() + "/autostart/pistevo.desktop", log},
                                   login);
    ASSERT_EQ(launch.exitStatus, 0) << Contents(log);
    EXPECT_TRUE(waitUntil([&] {
        const auto status = emulator.status();
        return status.contains("devices") && status["devices"]["mono"].value("frames", 0) > 0 &&
               status["devices"]["color"].value("frames", 0) > 0;
    })) << emulator.status().dump();
    const auto quit = runProgram({pistevo, "--quit"}, login);
    EXPECT_EQ(quit.exitStatus, 0) << quit.err;
}

// The paths that a manual page's FILES section names as roff writes them,
// read back as text.
std::vector<fs::path> FilesOfThePage(const fs::path& page)
{
    std::vector<fs::path> paths;
    std::ifstream in(page);
    bool files = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) {
            files = line == ".SH FILES";
        } else if (files && line.rfind(".I ", 0) == 0) {
            std::string path = std::regex_replace(line.substr(3), std::regex(R"(^"|"$|\\%|\\:)"), "");
            path = std::regex_replace(path, std::regex(R"(\\-)"), "-");
            paths.push_back(path);
        }
    }
    return paths;
}

// Whatever prefix the tree was configured with, the pages name the files of
// the prefix they were installed into, and each one exists there.
TEST(InstallTest, TheManualPagesNameTheInstalledFiles)
{
    for (const std::string program : {"pistevo", "lcd-emulator"}) {
        SCOPED_TRACE(program);
        size_t installed = 0;
        for (const fs::path& path : FilesOfThePage(kPrefix / INSTALL_MANDIR / "man1" / (program + ".1"))) {
            if (path.string().rfind("~/", 0) == 0) {
                continue;  // the user's own files
            }
            EXPECT_EQ(path.string().rfind(kPrefix.string() + "/", 0), 0u) << path;
            EXPECT_TRUE(fs::exists(path)) << path;
            ++installed;
        }
        EXPECT_GE(installed, 2u);
    }
}

TEST(InstallTest, TheInstalledImporterWritesAFileThatTheInstalledAppletChecks)
{
    emulator_test::TempDir out;
    const std::string file = out.path() + "/Airfields.xml";
    const std::string sample = PISTEVO_SOURCE_DIR "/tests/tools/pistevo-import/fixtures/sample";
    const auto imported = runProgram(
        {(kPrefix / INSTALL_BINDIR / "pistevo-import").string(), sample, "--icao", "UGSB,UGKO,UGTB", "-o", file});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    const auto checked = runProgram({(kPrefix / INSTALL_BINDIR / "pistevo").string(), "--check", file});
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'), 3) << checked.out;
}

// Every long option that a program's --help lists.
std::set<std::string> LongOptions(const std::string& help)
{
    std::set<std::string> options;
    // A match starts and ends with a lowercase letter, so "--airfields FILE" gives "--airfields",
    // and an equals sign or a full stop after an option is left out. The set merges repeats.
    const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
        options.insert(it->str());
    }
    return options;
}

TEST(InstallTest, TheManualPagesAreCleanAndCoverEveryOptionOfHelp)
{
    const fs::path groff = "/usr/bin/groff";
    if (!fs::exists(groff)) {
        GTEST_SKIP() << "groff is missing (scripts/setup.sh installs it)";
    }
    for (const std::string program : {"pistevo", "lcd-emulator", "pistevo-import"}) {
        SCOPED_TRACE(program);
        const fs::path page = kPrefix / INSTALL_MANDIR / "man1" / (program + ".1");
        const auto check = runProgram({groff.string(), "-man", "-Tutf8", "-ww", "-z", page.string()});
        EXPECT_EQ(check.exitStatus, 0);
        EXPECT_EQ(check.err, "") << "groff's warnings";

        // The page's text with roff's minus signs ("\\-") as the user types them.
        const std::string source = std::regex_replace(Contents(page), std::regex(R"(\\-)"), "-");
        const auto help = runProgram({(kPrefix / INSTALL_BINDIR / program).string(), "--help"});
        ASSERT_EQ(help.exitStatus, 0);
        const auto options = LongOptions(help.out);
        EXPECT_FALSE(options.empty()) << help.out;
        for (const std::string& option : options) {
            EXPECT_NE(source.find(option), std::string::npos) << option << " is not in " << page;
        }
        EXPECT_NE(source.find("SIGHUP"), std::string::npos) << "what a hangup does";
    }
}

}  // namespace
