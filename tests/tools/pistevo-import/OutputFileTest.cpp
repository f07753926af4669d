// Where the file goes: never over an existing one unless asked, always
// whole, with the old one kept.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ImportFixture.h"
#include "tools/pistevo-import/ImportError.h"
#include "tools/pistevo-import/OutputFile.h"

namespace {

using import_test::ReadFile;
using import_test::WriteFile;
namespace fs = std::filesystem;

// Tests how the result reaches the disk, first through OutputFile::Write and then through the
// command. Write takes a policy for an existing file: Refuse throws and leaves it alone, Replace
// keeps the old content beside it with .bak added to its name. This count of a folder's entries
// shows that no temporary file stays behind after a success or a refusal.
size_t FilesIn(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputFileTest, ANewFileIsWrittenWhole)
{
    emulator_test::TempDir dir;
    const std::string file = dir.path() + "/Airfields.xml";
    OutputFile::Write(file, "new", OutputFile::Existing::Refuse);
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file left";
}

TEST(OutputFileTest, AnExistingFileIsReplacedOnlyWhenAskedAndKeptAsTheBackup)
{
    emulator_test::TempDir dir;
    const std::string file = dir.path() + "/Airfields.xml";
    WriteFile(file, "old");
    // Differs from the 0644 that a common umask gives new files, so the check below notices if the
    // mode is not carried over.
    chmod(file.c_str(), 0640);
    try {
        OutputFile::Write(file, "new", OutputFile::Existing::Refuse);
        // Reached only if Write returns, which would mean that the existing file was not
        // protected.
        ADD_FAILURE() << "replaced";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), file + " exists; --force replaces it, --merge adds to it");
    }
    EXPECT_EQ(ReadFile(file), "old");
    // Still one entry: a refusal makes neither a backup nor a temporary file.
    EXPECT_EQ(FilesIn(dir.path()), 1u);

    OutputFile::Write(file, "new", OutputFile::Existing::Replace);
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(ReadFile(file + ".bak"), "old");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "the permissions stay";
    // The new file and its backup, and nothing else.
    EXPECT_EQ(FilesIn(dir.path()), 2u);
}

TEST(OutputFileTest, ALinkStaysALinkToTheNewFile)
{
    emulator_test::TempDir dir;
    const std::string target = dir.path() + "/real.xml";
    const std::string link = dir.path() + "/Airfields.xml";
    WriteFile(target, "old");
    fs::create_symlink(target, link);
    // Renaming a new file over the link's own path would turn the link into a regular file. The
    // target has to be replaced instead, and the backup lies beside the target, under the target's
    // name.
    OutputFile::Write(link, "new", OutputFile::Existing::Replace);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ReadFile(target + ".bak"), "old");
}

TEST(OutputFileTest, AFolderThatCannotBeWrittenIsNamed)
{
    emulator_test::TempDir dir;
    const std::string file = dir.path() + "/missing/Airfields.xml";
    try {
        OutputFile::Write(file, "new", OutputFile::Existing::Refuse);
        ADD_FAILURE() << "written";
    } catch (const ImportError& error) {
        // Only the system's reason is looked for; the rest of the message is left open.
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
    try {
        // Even Replace does not apply to a folder, so the policy cannot turn this into a success.
        OutputFile::Write(dir.path(), "new", OutputFile::Existing::Replace);
        ADD_FAILURE() << "written over a folder";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), dir.path() + ": not a regular file");
    }
}

TEST(OutputFileTest, TheCommandRefusesAnExistingOutputBeforeItReadsTheData)
{
    emulator_test::TempDir dir;
    const std::string file = dir.path() + "/Airfields.xml";
    WriteFile(file, "mine");
    // The data folder does not exist: the refusal comes first.
    const auto refused = emulator_test::runProgram({PISTEVO_IMPORT_EXECUTABLE, dir.path() + "/none", "-o", file});
    // Status 1 marks a failed import; a wrong command line gives 2.
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "pistevo-import: " + file + " exists; --force replaces it, --merge adds to it\n");
    EXPECT_EQ(ReadFile(file), "mine");

    // The same output path with --force, now with real data, goes through and leaves the earlier
    // content as the backup.
    const auto forced = emulator_test::runProgram(
        {PISTEVO_IMPORT_EXECUTABLE, import_test::kSample.string(), "--icao", "UGSB", "-o", file, "--force"});
    EXPECT_EQ(forced.exitStatus, 0) << forced.err;
    EXPECT_EQ(ReadFile(file + ".bak"), "mine");
    EXPECT_NE(ReadFile(file).find("<icao>UGSB</icao>"), std::string::npos);
}

TEST(OutputFileTest, AClosedStandardOutputIsAnError)
{
    // A shell is needed here because >&- is its syntax: it closes the standard output before the
    // command starts, so writing the airfields must fail.
    const auto result = emulator_test::runProgram(
        {"/bin/sh", "-c", std::string(PISTEVO_IMPORT_EXECUTABLE) + " " + import_test::kSample.string() + " >&-"});
    EXPECT_EQ(result.exitStatus, 1);
    // Only the start is compared, since the system's own reason follows the colon.
    EXPECT_EQ(result.err.rfind("pistevo-import: cannot write the airfields to the standard output: ", 0), 0u)
        << result.err;
}

}  // namespace
