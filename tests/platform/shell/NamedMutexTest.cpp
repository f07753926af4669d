// The named mutex as a lock file in the user's runtime directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/shell/NamedMutex.h"
#include "platform/win32.h"

namespace {

namespace fs = std::filesystem;

// A runtime directory of the test's own, given as XDG_RUNTIME_DIR.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/named-mutex-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) {
            // The value is copied because the pointer from getenv may not survive the setenv
            // below.
            saved = old;
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved) {
            setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(runtime);
    }

    std::string runtime;
    // Empty when the variable was not set at all, in which case TearDown removes it again instead
    // of leaving it set to an empty string.
    std::optional<std::string> saved;
};

TEST_F(NamedMutexTest, ASecondHolderFindsItTakenUntilTheFirstLetsGo)
{
    HANDLE first = CreateMutexW(nullptr, TRUE, u"Test_Mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Creating the mutex also creates the directory, with access for its owner and nobody else
    // (mode 0700).
    EXPECT_EQ(fs::status(runtime + "/pistevo").permissions() & fs::perms::all, fs::perms::owner_all);

    // A lock file is locked per open file, so a second open in this process
    // stands for a second process.
    HANDLE second = CreateMutexW(nullptr, TRUE, u"Test_Mutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // A handle that found the mutex taken does not own it and cannot release it, but it is still
    // an open handle that has to be closed.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(second));

    // Another name is independent of the one still held by the first handle.
    HANDLE other = CreateMutexW(nullptr, TRUE, u"Other_Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(other);

    // Releasing is enough to free the name: the third call succeeds although the first handle is
    // not closed until the end.
    EXPECT_TRUE(ReleaseMutex(first));
    HANDLE third = CreateMutexW(nullptr, TRUE, u"Test_Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(third);
    CloseHandle(first);
}

TEST_F(NamedMutexTest, TheOwnerIsKnownWhileItHoldsTheMutex)
{
    using pistevo::shell::NamedMutex;
    EXPECT_FALSE(NamedMutex::OwnerOf(u"Test_Mutex").has_value());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Test_Mutex");
    // The owner is given as a process id, here that of the test itself.
    EXPECT_EQ(NamedMutex::OwnerOf(u"Test_Mutex"), std::optional<long>(getpid()));
    // Made without ownership, a mutex names no owner.
    HANDLE unowned = CreateMutexW(nullptr, FALSE, u"Unowned_Mutex");
    EXPECT_FALSE(NamedMutex::OwnerOf(u"Unowned_Mutex").has_value());
    // Ownership ends with the release, not with the close: the handle is still open when the owner
    // is asked for again.
    ReleaseMutex(mutex);
    EXPECT_FALSE(NamedMutex::OwnerOf(u"Test_Mutex").has_value());
    CloseHandle(mutex);
    CloseHandle(unowned);
}

TEST_F(NamedMutexTest, ANameCannotLeaveTheDirectory)
{
    // Slashes become underscores, so the whole name stays one path component: "../../escape/x"
    // gives the file ".._.._escape_x.lock" inside the directory.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"../../escape/x");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(fs::exists(runtime + "/pistevo/.._.._escape_x.lock"));
    CloseHandle(mutex);
}

TEST_F(NamedMutexTest, ADirectoryThatIsNotPrivateIsRefused)
{
    const std::string directory = runtime + "/pistevo";
    ASSERT_EQ(mkdir(directory.c_str(), 0777), 0);
    // mkdir applies the umask, so with 022 the mode 0777 would become 0755. Only chmod sets the
    // open mode for certain.
    ASSERT_EQ(chmod(directory.c_str(), 0777), 0);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Test_Mutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_NE(pistevo::shell::NamedMutex::LastFailure().find(directory), std::string::npos);

    // With the mode private again, a foreign owner is the only remaining reason for the refusal
    // checked below.
    ASSERT_EQ(chmod(directory.c_str(), 0700), 0);
    if (getuid() == 0) {
        // Only root can hand the directory to another user.
        ASSERT_EQ(chown(directory.c_str(), 4242, 4242), 0);
        EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Test_Mutex"), nullptr);
    }
}

TEST_F(NamedMutexTest, ALinkInPlaceOfTheDirectoryIsRefused)
{
    fs::create_directory(runtime + "/elsewhere");
    fs::create_directory_symlink(runtime + "/elsewhere", runtime + "/pistevo");
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Test_Mutex"), nullptr);
    // The null handle alone would not show whether a lock file had been made through the link
    // first; its absence from the target does.
    EXPECT_FALSE(fs::exists(runtime + "/elsewhere/Test_Mutex.lock"));
}

}  // namespace
