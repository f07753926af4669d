// `cmake --install` into a prefix of its own: every file lands where the
// install layout says, the desktop entries are valid, the manifest lists
// exactly what was installed, and the installed applet, with no service path
// given, finds the installed service library and drives the installed
// emulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "EmulatorProcess.h"
#include "tests/applet/AppletProcess.h"

namespace {

namespace fs = std::filesystem;
using emulator_test::runProgram;
using emulator_test::waitUntil;

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {word(16), word(20)};
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kPrefix = PISTEVO_PREFIX;

TEST(InstallTest, EveryFileLandsInItsPlace)
{
    const fs::path bin = kPrefix / INSTALL_BINDIR;
    const fs::path data = kPrefix / INSTALL_DATADIR;
    for (const fs::path& file :
         {bin / "pistevo", bin / "lcd-emulator", bin / "pistevo-import", kPrefix / INSTALL_LIBDIR / "pistevo" / "liblcd-virtual.so",
          data / "applications" / "pistevo.desktop", data / "applications" / "lcd-emulator.desktop",
          kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart" / "pistevo.desktop", data / "pistevo" / "Airfields.xml",
          kPrefix / INSTALL_MANDIR / "man1" / "pistevo.1", kPrefix / INSTALL_MANDIR / "man1" / "lcd-emulator.1",
          kPrefix / INSTALL_MANDIR / "man1" / "pistevo-import.1"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    for (int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = data / "icons" / "hicolor" / folder / "apps" / "pistevo.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_EQ(Contents(data / "pistevo" / "Airfields.xml"), Contents(fs::path(PISTEVO_SOURCE_DIR) / "examples/Airfields.xml"));
}

TEST(InstallTest, DesktopEntriesAreValidAndTheAutostartOneIsOff)
{
    const fs::path validator = "/usr/bin/desktop-file-validate";
    if (!fs::exists(validator)) {
        GTEST_SKIP() << "desktop-file-validate is missing (scripts/setup.sh installs it)";
    }
    const fs::path autostart = kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart" / "pistevo.desktop";
    const fs::path applications = kPrefix / INSTALL_DATADIR / "applications";
    for (const fs::path& entry : {applications / "pistevo.desktop", applications / "lcd-emulator.desktop", autostart}) {
        const auto result = runProgram({validator.string(), entry.string()});
        EXPECT_EQ(result.exitStatus, 0) << entry << "\n" << result.out << result.err;
        EXPECT_EQ(result.out + result.err, "") << entry << ": hints or warnings";
    }
    EXPECT_NE(Contents(autostart).find("\nHidden=true\n"), std::string::npos) << Contents(autostart);
}

TEST(InstallTest, TheManifestListsExactlyTheInstalledFiles)
{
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
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(listed, installed);
}

TEST(InstallTest, TheInstalledAppletDrivesTheInstalledEmulator)
{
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
    EXPECT_TRUE(waitUntil([&] {
        const auto status = emulator.status();
        return status.contains("devices") && status["devices"]["mono"].value("frames", 0) > 0 &&
               status["devices"]["color"].value("frames", 0) > 0;
    })) << emulator.status().dump();
    EXPECT_EQ(applet.Terminate(), 0);
}

TEST(InstallTest, TheInstalledAppletTurnsItsAutostartOnAndOff)
{
    emulator_test::TempDir config;
    const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", config.path()}};
    const std::string pistevo = (kPrefix / INSTALL_BINDIR / "pistevo").string();
    const fs::path entry = fs::path(config.path()) / "autostart" / "pistevo.desktop";

    const auto on = runProgram({pistevo, "--autostart", "on"}, environment);
    EXPECT_EQ(on.exitStatus, 0) << on.err;
    // The user's entry stands over the installed one, of the same name: the
    // same entry, not hidden.
    const fs::path installed = kPrefix / INSTALL_SYSCONFDIR / "xdg" / "autostart" / "pistevo.desktop";
    EXPECT_EQ(Contents(entry) + "Hidden=true\n", Contents(installed));

    const auto off = runProgram({pistevo, "--autostart", "off"}, environment);
    EXPECT_EQ(off.exitStatus, 0) << off.err;
    EXPECT_FALSE(fs::exists(entry));
}

TEST(InstallTest, TheInstalledImporterWritesAFileThatTheInstalledAppletChecks)
{
    emulator_test::TempDir out;
    const std::string file = out.path() + "/Airfields.xml";
    const auto imported = runProgram({(kPrefix / INSTALL_BINDIR / "pistevo-import").string(),
                                      PISTEVO_SOURCE_DIR "/tests/tools/pistevo-import/fixtures/sample", "--icao",
                                      "UGSB,UGKO,UGTB", "-o", file});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    const auto checked = runProgram({(kPrefix / INSTALL_BINDIR / "pistevo").string(), "--check", file});
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'), 3) << checked.out;
}

// Every long option that a program's --help lists.
std::set<std::string> LongOptions(const std::string& help)
{
    std::set<std::string> options;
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
