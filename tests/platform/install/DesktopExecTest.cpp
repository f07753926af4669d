// Exec= of a desktop entry: a bare name only where PATH finds this very
// program, and any path quoted so that the desktop reads back exactly it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/install/DesktopExec.h"

namespace {

namespace fs = std::filesystem;
using pistevo::DesktopExec;

TEST(DesktopExecTest, ArgumentsAreQuotedAndEscapedAsTheKeyAsks)
{
    struct Case {
        const char* argument;
        const char* value;
    };
    const Case cases[] = {
        {"pistevo", "pistevo"},
        {"/usr/local/bin/lcd-emulator", "/usr/local/bin/lcd-emulator"},
        {"/home/a b/bin/pistevo", R"("/home/a b/bin/pistevo")"},
        // Inside quotes ", `, $ and \ take a backslash, and then every
        // backslash is doubled as a string value's escape.
        {R"(/x/"q"/p)", R"("/x/\\"q\\"/p")"},
        {R"(/x/a\b)", R"("/x/a\\\\b")"},
        {"/x/a$b", R"("/x/a\\$b")"},
        {"/x/a`b", R"("/x/a\\`b")"},
        {"/x/it's", R"("/x/it's")"},
        {"/x/~user", R"("/x/~user")"},
        {"/x/a;b", R"("/x/a;b")"},
        {"/x/(1)", R"x("/x/(1)")x"},
        // A percent sign would start a field code.
        {"/x/50%", "/x/50%%"},
        {"/x/t\tx", R"("/x/t\tx")"},
        {"/x/n\nx", R"("/x/n\nx")"},
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopExec::Quoted(c.argument), c.value) << c.argument;
    }
}

class DesktopExecPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pistevo-exec-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override { fs::remove_all(scratch); }

    // An executable file (or, with `mode` 0644, a file that may not run).
    fs::path Program(const fs::path& relative, fs::perms mode = fs::perms(0755))
    {
        fs::path file = scratch / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, mode);
        return file;
    }

    fs::path scratch;
};

TEST_F(DesktopExecPathTest, ABareNameOnlyWherePathFindsThisProgram)
{
    const fs::path installed = Program("prefix/bin/pistevo");
    const fs::path other = Program("usr/bin/pistevo");
    Program("noexec/pistevo", fs::perms(0644));
    fs::create_directories(scratch / "links");
    fs::create_symlink(installed, scratch / "links/pistevo");
    const std::string bin = (scratch / "prefix/bin").string();
    const std::string otherBin = (scratch / "usr/bin").string();
    const std::string path = installed.string();

    struct Case {
        std::string searchPath;
        std::string exec;
    };
    const Case cases[] = {
        {bin, "pistevo"},
        {otherBin + ":" + bin, path},  // PATH would start another one
        {bin + ":" + otherBin, "pistevo"},
        {"", path},
        {"/nonexistent:" + bin, "pistevo"},
        // A file that may not run is passed over, as the desktop does.
        {(scratch / "noexec").string() + ":" + bin, "pistevo"},
        // A link to this program on PATH starts it too.
        {(scratch / "links").string(), "pistevo"},
        // A relative entry depends on where the desktop starts the program.
        {"prefix/bin", path},
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(scratch);
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopExec::For(installed, c.searchPath), c.exec) << "PATH=" << c.searchPath;
    }
    fs::current_path(cwd);
    EXPECT_EQ(DesktopExec::For(scratch / "a b/pistevo", ""), "\"" + (scratch / "a b/pistevo").string() + "\"");
}

TEST_F(DesktopExecPathTest, TheRunningExecutableIsSeenThroughThePath)
{
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    const std::string previous = getenv("PATH");
    setenv("PATH", executable.parent_path().c_str(), 1);
    EXPECT_EQ(DesktopExec::ForRunningExecutable("x"), DesktopExec::Quoted(executable.filename().string()));
    setenv("PATH", scratch.c_str(), 1);
    EXPECT_EQ(DesktopExec::ForRunningExecutable("x"), DesktopExec::Quoted(executable.string()));
    setenv("PATH", previous.c_str(), 1);
}

}  // namespace
