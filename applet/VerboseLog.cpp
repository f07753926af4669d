/*
 * Stamps lines with the local time and writes them to one shared stream, flushing each; Start sets
 * that stream and hands Write to the LCD service as its listener.
 */
#include "applet/VerboseLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>

#include "lcd/facade/EzLcdService.h"

namespace {

// Null while the log is off. The stream is not owned and must outlive the last Write.
std::ostream* destination = nullptr;

}  // namespace

void VerboseLog::Start(std::ostream& err)
{
    destination = &err;
    EzLcdService::TellLinkChanges(Write);
}

void VerboseLog::Write(const std::string& line)
{
    if (destination != nullptr) {
        *destination << Stamped(line) << '\n' << std::flush;
    }
}

std::string VerboseLog::Stamped(const std::string& line)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    const size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Continues over strftime's terminating zero, adding milliseconds padded to three digits: 7
    // gives ".007".
    std::snprintf(stamp + length, sizeof stamp - length, ".%03d", static_cast<int>(milliseconds));
    return std::string(stamp) + " pistevo: " + line;
}
