// --autostart: "on" writes the applet's autostart entry into the user's
// autostart folder, "off" removes it, and a folder that cannot be written is
// a failure with the reason.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "applet/modes/AutostartMode.h"
#include "platform/install/DesktopExec.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// file to exist checks for that.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for the test's length (nothing: unset).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name(name)
    {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(previous); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    const char* name;
    std::optional<std::string> previous;
};

// Each test works in its own new folder under the system's temporary directory, and TearDown
// removes it with whatever the test left there.
class AutostartModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string,
        // and `scratch` takes the name only afterwards.
        std::string pattern = (fs::temp_directory_path() / "pistevo-autostart-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override { fs::remove_all(scratch); }

    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    // Runs the mode in this process with string streams in place of the standard ones, so that
    // status, output and errors can be compared separately.
    static Outcome Turn(bool on, const fs::path& entry)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status = AutostartMode(on, entry.string()).Run(out, err);
        return {status, out.str(), err.str()};
    }

    fs::path scratch;
};

// The installed entry's source with its Exec= naming `program`.
std::string EntryStarting(const std::string& program)
{
    const std::string exec = pistevo::DesktopExec::Quoted(program);
    std::string text = Contents(fs::path(PISTEVO_SOURCE_DIR) / "applet/desktop/pistevo-autostart.desktop");
    const std::string placeholder = "Exec=@DESKTOP_EXEC@\n";
    const size_t at = text.find(placeholder);
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), "Exec=" + exec + "\n");
}

TEST_F(AutostartModeTest, OnWritesTheEntryAndOffRemovesIt)
{
    const fs::path entry = scratch / "config/autostart/pistevo.desktop";
    // PATH finds no such program: the entry names this one by its path.
    const ScopedVariable path("PATH", scratch.string());
    const std::string source = EntryStarting(fs::read_symlink("/proc/self/exe").string());

    const Outcome on = Turn(true, entry);
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out, "pistevo: starts when you log in: " + entry.string() + " written\n");
    EXPECT_EQ(Contents(entry), source);
    // Again, over an entry that the user changed: the applet's own again.
    std::ofstream(entry, std::ios::trunc) << "[Desktop Entry]\nHidden=true\n";
    EXPECT_EQ(Turn(true, entry).status, 0);
    EXPECT_EQ(Contents(entry), source);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1)
        << "nothing left beside the entry";

    const Outcome off = Turn(false, entry);
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out, "pistevo: does not start when you log in: " + entry.string() + " removed\n");
    EXPECT_FALSE(fs::exists(entry));
    const Outcome again = Turn(false, entry);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "pistevo: does not start when you log in: " + entry.string() + " was not there\n");
}

TEST_F(AutostartModeTest, TheEntryNamesTheProgramByItsNameWherePathFindsIt)
{
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    const fs::path entry = scratch / "autostart/pistevo.desktop";
    const fs::path other = scratch / "bin" / executable.filename();
    fs::create_directories(other.parent_path());
    std::ofstream(other) << "#!/bin/sh\n";
    fs::permissions(other, fs::perms(0755));
    struct Case {
        std::string path;
        std::string exec;
    };
    const Case cases[] = {
        {executable.parent_path().string(), executable.filename().string()},
        // Another program of that name comes first: this one by its path.
        {other.parent_path().string() + ":" + executable.parent_path().string(), executable.string()},
    };
    for (const auto& c : cases) {
        const ScopedVariable path("PATH", c.path);
        EXPECT_EQ(Turn(true, entry).status, 0);
        EXPECT_EQ(Contents(entry), EntryStarting(c.exec)) << "PATH=" << c.path;
    }
}

TEST_F(AutostartModeTest, AFolderThatCannotBeMadeIsAFailureWithTheReason)
{
    // A plain file called "config" blocks the making of config/autostart beneath it. Unlike a
    // folder without write permission, this also stops a test run as root.
    std::ofstream(scratch / "config") << "a file where the folder should be";
    const fs::path entry = scratch / "config/autostart/pistevo.desktop";
    const Outcome on = Turn(true, entry);
    EXPECT_EQ(on.status, 1);
    EXPECT_EQ(on.out, "");
    // rfind from position 0 can match at the start alone, so this is a prefix check. The reason
    // after it is the system's wording and is left open.
    EXPECT_EQ(on.err.rfind("pistevo: cannot write " + entry.string() + ": ", 0), 0u) << on.err;
    // The prefix check would also pass with nothing after the colon, so the empty reason is ruled
    // out here.
    EXPECT_NE(on.err, "pistevo: cannot write " + entry.string() + ": \n") << "the reason is missing";
}

TEST_F(AutostartModeTest, TheUsersEntryIsInTheirConfigurationHome)
{
    const ScopedVariable home("HOME", (scratch / "home").string());
    struct Case {
        std::optional<std::string> configHome;
        fs::path entry;
    };
    const Case cases[] = {
        {(scratch / "config").string(), scratch / "config/autostart/pistevo.desktop"},
        {std::nullopt, scratch / "home/.config/autostart/pistevo.desktop"},
        // A relative XDG_CONFIG_HOME is no configuration home at all.
        {"relative/config", scratch / "home/.config/autostart/pistevo.desktop"},
    };
    for (const auto& c : cases) {
        // Built inside the loop, so each case's value is undone before the next one is set.
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(AutostartMode::UserEntry(), c.entry.string()) << c.configHome.value_or("(unset)");
    }
}

}  // namespace
