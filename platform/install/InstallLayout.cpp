/*
 * Locates installed directories by joining the build's relative paths to the directory of the
 * running executable, read from a link in /proc. An unknown executable directory travels through
 * each step as an empty string.
 */
#include "platform/install/InstallLayout.h"

#include <filesystem>
#include <system_error>

#ifndef PISTEVO_SERVICE_DIR_FROM_BIN
#error "PISTEVO_SERVICE_DIR_FROM_BIN comes from the build"
#endif
#ifndef PISTEVO_DATA_DIR_FROM_BIN
#error "PISTEVO_DATA_DIR_FROM_BIN comes from the build"
#endif

namespace pistevo {

namespace {

std::string FromExecutable(const char* relative)
{
    const std::string bin = InstallLayout::ExecutableDirectory();
    if (bin.empty()) {
        return {};
    }
    // Normalising works on the text alone, without touching the disk: "/usr/bin" and
    // "../lib/pistevo" give "/usr/lib/pistevo".
    return (std::filesystem::path(bin) / relative).lexically_normal().string();
}

}  // namespace

const char* InstallLayout::ServiceDirectoryFromBin()
{
    return PISTEVO_SERVICE_DIR_FROM_BIN;
}

const char* InstallLayout::DataDirectoryFromBin()
{
    return PISTEVO_DATA_DIR_FROM_BIN;
}

std::string InstallLayout::ExecutableDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) {
        return {};
    }
    return executable.parent_path().string();
}

std::string InstallLayout::ServiceDirectory()
{
    return FromExecutable(ServiceDirectoryFromBin());
}

std::string InstallLayout::DataDirectory()
{
    return FromExecutable(DataDirectoryFromBin());
}

std::string InstallLayout::SampleAirfields()
{
    const std::string data = DataDirectory();
    // Without the empty test an unknown directory would give "/Airfields.xml", a file at the root.
    return data.empty() ? std::string() : data + "/Airfields.xml";
}

}  // namespace pistevo
