// The recorded paths lead from the configured bindir to the directories the
// install rules fill, and resolve against the running executable.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/install/InstallLayout.h"

namespace {

namespace fs = std::filesystem;
using pistevo::InstallLayout;

// Works on the text alone and never looks at the disk, so the directories need not exist and links
// are not followed.
std::string Normal(const fs::path& path)
{
    return path.lexically_normal().string();
}

TEST(InstallLayoutTest, PathsFromBinReachTheInstalledDirectories)
{
    const fs::path bin = INSTALL_FULL_BINDIR;
    // Joining an absolute path to bin would discard bin, and the comparisons below could then pass
    // without testing the way from bin. Hence both must be relative first.
    EXPECT_TRUE(fs::path(InstallLayout::ServiceDirectoryFromBin()).is_relative());
    EXPECT_TRUE(fs::path(InstallLayout::DataDirectoryFromBin()).is_relative());
    EXPECT_EQ(Normal(bin / InstallLayout::ServiceDirectoryFromBin()),
              Normal(fs::path(INSTALL_FULL_LIBDIR) / "pistevo"));
    EXPECT_EQ(Normal(bin / InstallLayout::DataDirectoryFromBin()), Normal(fs::path(INSTALL_FULL_DATADIR) / "pistevo"));
}

TEST(InstallLayoutTest, DirectoriesAreSeenFromTheRunningExecutable)
{
    // On Linux this link names the running test program itself, so the expected directories follow
    // wherever it was built.
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(InstallLayout::ExecutableDirectory(), executable.parent_path().string());
    EXPECT_EQ(InstallLayout::ServiceDirectory(),
              Normal(executable.parent_path() / InstallLayout::ServiceDirectoryFromBin()));
    const std::string data = Normal(executable.parent_path() / InstallLayout::DataDirectoryFromBin());
    EXPECT_EQ(InstallLayout::DataDirectory(), data);
    EXPECT_EQ(InstallLayout::SampleAirfields(), data + "/Airfields.xml");
    // The joined path may climb with "..", but callers must receive it already resolved.
    EXPECT_EQ(InstallLayout::ServiceDirectory().find(".."), std::string::npos) << "normalised";
}

}  // namespace
