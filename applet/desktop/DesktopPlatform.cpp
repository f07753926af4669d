/*
 * Builds Qt's platform list, silences Qt while it tries the entries, and afterwards works out
 * whether it ended on the fallback. The environment variable QT_QPA_PLATFORM links the steps:
 * Choose writes the list there and Unreachable reads it back.
 */
#include "applet/desktop/DesktopPlatform.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kFallback = "offscreen";

bool Named(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

bool EndsWithFallback(std::string_view list)
{
    if (list == kFallback) {
        return true;
    }
    // This wraps around for a list shorter than the fallback, but the size test on the next line
    // comes first and stops start from being used. The semicolon test requires a whole entry, so
    // "myoffscreen" does not count.
    const size_t start = list.size() - kFallback.size();
    return list.size() > kFallback.size() && list.substr(start) == kFallback && list[start - 1] == ';';
}

}  // namespace

// With both displays named and no choice made, the result is "wayland;xcb;offscreen"; a choice of
// "xcb" gives "xcb;offscreen", and with nothing named only "offscreen" remains.
std::string DesktopPlatform::PlatformList(const char* chosen, const char* waylandDisplay, const char* x11Display)
{
    std::string list;
    const auto add = [&list](std::string_view platform) {
        if (!list.empty()) {
            list += ';';
        }
        list += platform;
    };
    if (Named(chosen)) {
        add(chosen);
    } else {
        if (Named(waylandDisplay)) {
            add("wayland");
        }
        if (Named(x11Display)) {
            add("xcb");
        }
    }
    if (!EndsWithFallback(list)) {
        add(kFallback);
    }
    return list;
}

void DesktopPlatform::Choose()
{
    const std::string list =
        PlatformList(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    setenv("QT_QPA_PLATFORM", list.c_str(), 1);
}

namespace {

// There is room for one saved handler, so QuietStart objects must not overlap.
QtMessageHandler previousHandler = nullptr;

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

DesktopPlatform::QuietStart::QuietStart()
{
    previousHandler = qInstallMessageHandler(DropMessage);
}

DesktopPlatform::QuietStart::~QuietStart()
{
    qInstallMessageHandler(previousHandler);
}

std::optional<std::string> DesktopPlatform::Unreachable()
{
    // Running on the fallback is news only when a desktop came before it.
    const char* list = std::getenv("QT_QPA_PLATFORM");
    // Only the start of the list is compared, which is enough to tell that the fallback was the
    // first choice.
    const bool desktopFirst = Named(list) && std::string_view(list).substr(0, kFallback.size()) != kFallback;
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (!desktopFirst || platform != kFallback) {
        return std::nullopt;
    }
    std::string displays;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (Named(value)) {
            displays += (displays.empty() ? "" : " or ") + std::string(value);
        }
    }
    if (displays.empty()) {
        return std::nullopt;
    }
    return displays;
}
