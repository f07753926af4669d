/*
 * Settles which airfields file to read, reads it, and words the failure if that goes wrong. The
 * factory functions fix the path, the list of places tried and whether a file was there; Load and
 * FailureMessage then work from those stored values without searching again. A file that appears
 * in the current directory later is therefore not noticed by an existing object.
 */
#include "applet/airfields/AirfieldsLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data/AirfieldsLoader.h"
#include "platform/install/InstallLayout.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kApplicationDirectory = "pistevo";

std::string HomeDirectory()
{
    // A HOME that is unset or not absolute is passed over in favour of the user database, and the
    // result is empty when that has no directory either.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

bool Exists(const std::string& path)
{
    // With an error code the check does not throw on a failure such as a directory that may not be
    // searched; the file then counts as absent.
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

AirfieldsLocation::AirfieldsLocation(std::string path, std::vector<std::string> lookedAt, bool found,
                                     std::string sample)
    : m_path(std::move(path)), m_lookedAt(std::move(lookedAt)), m_found(found), m_sample(std::move(sample))
{
}

AirfieldsLocation AirfieldsLocation::Named(std::string file)
{
    // Found is true without a check and no places are listed, so a failure message for a named
    // file never suggests creating it or tells where it was looked for.
    return {std::move(file), {}, true, {}};
}

AirfieldsLocation AirfieldsLocation::Search(const std::string& currentDirectory, const std::string& configDirectory,
                                            std::string sample)
{
    const std::string local = (fs::path(currentDirectory) / AirfieldsLoader::kDefaultFileName).string();
    if (Exists(local)) {
        return {local, {local}, true, std::move(sample)};
    }
    const std::string config = (fs::path(configDirectory) / AirfieldsLoader::kDefaultFileName).string();
    // The configuration path is returned even when nothing is there, so that loading fails on it
    // and the message can name the file to create.
    return {config, {local, config}, Exists(config), std::move(sample)};
}

AirfieldsLocation AirfieldsLocation::SearchForUser()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // Without a current directory (removed under the process) the relative
    // name is all there is to try.
    return Search(error ? "." : current.string(), UserConfigDirectory(), pistevo::InstallLayout::SampleAirfields());
}

std::string AirfieldsLocation::UserConfigDirectory()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
    // directory rules say.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const fs::path base =
        configHome != nullptr && configHome[0] == '/' ? fs::path(configHome) : fs::path(HomeDirectory()) / ".config";
    return (base / kApplicationDirectory).string();
}

void AirfieldsLocation::Load(std::vector<AirbaseInfo>& list, AirfieldsLoadReport* report) const
{
    if (IsStandardInput()) {
        AirfieldsLoader::LoadAirfieldsFromDescriptor(STDIN_FILENO, list, report);
    } else {
        AirfieldsLoader(m_path).LoadAirfields(list, report);
    }
}

std::string AirfieldsLocation::FailureMessage(const AirfieldsLoadError& error) const
{
    std::string message = m_path;
    if (error.Line() > 0) {
        message += ":" + std::to_string(error.Line());
    }
    message += ": ";
    if (!error.Airfield().empty()) {
        message += error.Airfield() + ": ";
    }
    message += error.what();
    if (error.Reason().empty()) {
        return message;
    }
    message += "\npistevo: " + m_path + ": " + error.Reason();
    if (!m_lookedAt.empty()) {
        message += "\n" + WhereLooked();
    }
    return message;
}

std::string AirfieldsLocation::WhereLooked() const
{
    // At least one path must have been tried, since front() needs an element; FailureMessage
    // checks this before calling.
    std::string line = "pistevo: looked for " + m_lookedAt.front();
    for (size_t i = 1; i < m_lookedAt.size(); ++i) {
        // The last path is joined with " and ", earlier ones with a comma: A, B and C.
        line += (i + 1 == m_lookedAt.size() ? " and " : ", ") + m_lookedAt[i];
    }
    if (!m_found) {
        line += "; create " + m_path;
        if (!m_sample.empty() && Exists(m_sample)) {
            line += " (a sample to start from: " + m_sample + ")";
        }
    }
    return line;
}
