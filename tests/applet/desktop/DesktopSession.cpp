/*
 * Builds a private desktop out of real programs and gives tests the means to drive and look at it.
 * The constructor makes a scratch directory, then the display, the bus and the notification
 * server, in that order, because Environment() is put together from the display's name and the bus
 * address and goes to whatever is started next. Launch() starts background programs with that
 * environment and Run() runs short commands with it. Startup is confirmed by polling until the
 * service itself answers, not by a fixed delay. The destructor takes everything down again and
 * deletes the directory.
 */
#include "tests/applet/desktop/DesktopSession.h"

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "VirtualDisplay.h"
#include "tests/support/RgbImage.h"

namespace {

namespace fs = std::filesystem;

// The size VirtualDisplay gives its screen.
constexpr int kScreenWidth = 2400;
constexpr int kScreenHeight = 1400;

struct Program {
    const char* path;
    const char* package;
};

// The programs common to both kinds of session, and the one tray host this kind starts. weston is
// asked for separately, by MissingWaylandPrograms(), so that a test on the X display can run
// without it.
std::vector<Program> ProgramsFor(DesktopSession::Tray tray)
{
    std::vector<Program> programs = {
        {"/usr/bin/Xvfb", "xvfb"},
        {"/usr/bin/dbus-daemon", "dbus-daemon"},
        {"/usr/bin/dbus-monitor", "dbus-bin"},
        {"/usr/bin/gdbus", "libglib2.0-bin"},
        {"/usr/bin/dunst", "dunst"},
        {"/usr/bin/xdotool", "xdotool"},
    };
    programs.push_back(tray == DesktopSession::Tray::StatusNotifier ? Program{"/usr/bin/xfce4-panel", "xfce4-panel"}
                                                                    : Program{"/usr/bin/trayer", "trayer"});
    return programs;
}

// One panel along the top of the screen holding only the tray plugin, so
// that the panel starts without asking how to set itself up.
constexpr char kPanelConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// The name of the Wayland display's socket in XDG_RUNTIME_DIR.
constexpr char kWaylandSocket[] = "wayland-pistevo";

// Where a session bus finds the services it starts on demand, besides the
// user's own (the scratch directory's, empty).
constexpr const char* kSystemServiceFolders[] = {"/usr/local/share/dbus-1/services", "/usr/share/dbus-1/services"};
constexpr char kNotificationsName[] = "Name=org.freedesktop.Notifications";

// Whether the service file `path` starts a notification server.
bool StartsNotificationServer(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Trims trailing blanks and a carriage return. For a line of nothing else the search gives
        // npos, and npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line == kNotificationsName) {
            return true;
        }
    }
    return false;
}

// Whether a server listens on the Unix socket `path`: its file exists from
// the bind on, and a client that connects before the listen is refused.
bool Accepts(const std::string& path)
{
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and at most all but its last byte is filled, so the path stays
    // terminated.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool accepted = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(client);
    return accepted;
}

// Tests the condition before the clock, so it is tried at least once. The deadline is looked at
// between tries and does not interrupt one: a condition that runs a slow command can make the wait
// longer than the deadline.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

std::string DesktopSession::MissingPrograms(Tray tray)
{
    std::string missing;
    for (const Program& program : ProgramsFor(tray)) {
        if (!fs::exists(program.path)) {
            missing +=
                std::string(missing.empty() ? "" : ", ") + program.path + " (Debian package " + program.package + ")";
        }
    }
    return missing;
}

std::string DesktopSession::MissingWaylandPrograms()
{
    return fs::exists("/usr/bin/weston") ? "" : "/usr/bin/weston (Debian package weston)";
}

// An early return leaves `ready` false, which is how a failed step shows through Ready(). The
// panel's configuration is written here, before StartTray() can launch a panel that reads it.
DesktopSession::DesktopSession(Tray trayKind, Notices notices) : tray(trayKind)
{
    char pattern[] = "/tmp/pistevo-desktop-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return;
    }
    directory = pattern;
    for (const char* sub : {"config", "cache", "data", "runtime"}) {
        fs::create_directories(directory + "/" + sub);
    }
    ::chmod((directory + "/runtime").c_str(), 0700);
    fs::create_directories(directory + "/config/xfce4/xfconf/xfce-perchannel-xml");
    std::ofstream(directory + "/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml") << kPanelConfig;

    display = std::make_unique<VirtualDisplay>();
    if (display->name().empty()) {
        return;
    }
    if (!StartBus(notices)) {
        return;
    }
    // Without a notification server there is nothing more to wait for: the bus already answers.
    if (notices == Notices::Unavailable) {
        ready = true;
        return;
    }
    Launch(notifications, "dunst", "dunst.log");
    // NameHasOwner is a question to the bus itself, so asking does not start a server on demand,
    // as a call to the notification name could. gdbus prints (true,) once dunst has taken the name
    // and (false,) before.
    ready = WaitFor(
        [&] {
            return Run("gdbus call --session --dest org.freedesktop.DBus --object-path "
                       "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "
                       "org.freedesktop.Notifications")
                       .find("true") != std::string::npos;
        },
        std::chrono::seconds(20));
}

// Sets the address before anything is launched, since both the bus's configuration and the
// environment of the later programs are made from it. Returns false when the bus gives no answer
// within 20 seconds.
bool DesktopSession::StartBus(Notices notices)
{
    // The bus every program of the session shares, as dbus-run-session makes
    // one: services it starts on demand (xfconfd) get the session's
    // environment from it.
    busAddress = "unix:path=" + directory + "/bus";
    Launch(bus,
           "dbus-daemon --nofork " + (notices == Notices::Shown ? "--session --address=" + busAddress
                                                                : "--config-file=" + WriteBusWithoutNotifications()),
           "bus.log");
    // The bus answers once it listens; its socket file exists from the bind
    // on, before, and a program started then could not connect.
    return WaitFor(
        [&] {
            // A successful GetId prints its string as ('...',), so the opening bracket and quote
            // tell an answer from a failure, whose message goes to stderr and is dropped by Run().
            return Run("gdbus call --session --dest org.freedesktop.DBus --object-path "
                       "/org/freedesktop/DBus --method org.freedesktop.DBus.GetId")
                       .find("('") != std::string::npos;
        },
        std::chrono::seconds(20));
}

// A session bus as the standard one, whose services to start on demand are
// the system's less every notification server (dunst's among them), so that
// a notice finds no server; returns its configuration file.
std::string DesktopSession::WriteBusWithoutNotifications() const
{
    const fs::path services = directory + "/services";
    fs::create_directories(services);
    for (const char* folder : kSystemServiceFolders) {
        // With an error code, a folder that does not exist yields an empty iteration instead of an
        // exception.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(folder, missing)) {
            if (entry.path().extension() == ".service" && !StartsNotificationServer(entry.path())) {
                // The folders are read in order and a file already copied stays, so a service in
                // /usr/local/share takes precedence over one with the same file name in
                // /usr/share.
                fs::copy_file(entry.path(), services / entry.path().filename(), fs::copy_options::skip_existing);
            }
        }
    }
    std::string path = directory + "/bus.conf";
    std::ofstream(path) << "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>"
                        << busAddress
                        << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <servicedir>"
                        << services.string()
                        << "</servicedir>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
    return path;
}

// The programs go before what they depend on: tray, dunst and weston before the bus, and the
// display after them all. The directory is removed last, as it holds their sockets and logs.
// Errors go to a code that is ignored, because a destructor must not throw.
DesktopSession::~DesktopSession()
{
    host.Terminate();
    notifications.Terminate();
    wayland.Terminate();
    bus.Terminate();
    display.reset();
    if (!directory.empty()) {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
}

// Reflects the state at the time of the call: the display and the bus address are empty until the
// constructor has set them up. A program keeps the values it was started with.
std::map<std::string, std::string> DesktopSession::Environment() const
{
    return {
        {"DISPLAY", display ? display->name() : ""},
        {"DBUS_SESSION_BUS_ADDRESS", busAddress},
        {"XDG_CONFIG_HOME", directory + "/config"},
        {"XDG_CACHE_HOME", directory + "/cache"},
        {"XDG_DATA_HOME", directory + "/data"},
        {"XDG_RUNTIME_DIR", directory + "/runtime"},
        {"QT_QPA_PLATFORM", "xcb"},
        // No accessibility bus: it would outlive the session.
        {"NO_AT_BRIDGE", "1"},
        {"GTK_A11Y", "none"},
    };
}

bool DesktopSession::StartWayland()
{
    Launch(wayland, std::string("weston --backend=headless-backend.so --idle-time=0 --socket=") + kWaylandSocket,
           "weston.log");
    // weston puts its socket in XDG_RUNTIME_DIR, which Environment() sets to the scratch
    // directory's runtime folder. A trial connection shows that it takes clients, which the file
    // alone would not.
    return WaitFor([this] { return Accepts(directory + "/runtime/" + kWaylandSocket); }, std::chrono::seconds(30));
}

std::map<std::string, std::string> DesktopSession::WaylandEnvironment() const
{
    auto environment = Environment();
    // An empty value unsets it: no X display to fall back to.
    environment["DISPLAY"] = "";
    environment["WAYLAND_DISPLAY"] = kWaylandSocket;
    environment["QT_QPA_PLATFORM"] = "wayland";
    return environment;
}

// `exec` replaces the shell with the program, so that Terminate() reaches the program and not a
// shell in front of it. The command line must therefore be a single command: anything after a &&
// or a semicolon would not run. A log of the same name is overwritten, so a restarted tray begins
// a new one.
void DesktopSession::Launch(AppletProcess& process, const std::string& commandLine, const std::string& log)
{
    process.Start({"-c", "exec " + commandLine + " >'" + directory + "/" + log + "' 2>&1"}, Environment());
}

// A log that does not exist reads as an empty string.
std::string DesktopSession::ReadLog(const std::string& log) const
{
    std::ifstream in(directory + "/" + log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DesktopSession::StartTray()
{
    if (tray == Tray::StatusNotifier) {
        Launch(host, "xfce4-panel --disable-wm-check", "tray.log");
    } else {
        Launch(host, "trayer --edge top --align left --widthtype request --height 32 --SetDockType true", "tray.log");
    }
    return WaitFor([this] { return TrayRunning(); }, std::chrono::seconds(30));
}

void DesktopSession::StopTray()
{
    host.Terminate();
}

// The two kinds of tray are found in different places: a StatusNotifier host through a property of
// the watcher on the session bus, an XEmbed tray through a selection on the X display.
bool DesktopSession::TrayRunning() const
{
    if (tray == Tray::StatusNotifier) {
        return Run("gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher "
                   "--method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "
                   "IsStatusNotifierHostRegistered")
                   .find("true") != std::string::npos;
    }
    // An XEmbed tray owns the screen's tray selection.
    Display* x = XOpenDisplay(display->name().c_str());
    if (x == nullptr) {
        return false;
    }
    // With False the atom is created if no program has used the name yet, so the question is valid
    // before the tray is up; the owner is then None. S0 stands for screen 0.
    const Window owner = XGetSelectionOwner(x, XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False));
    XCloseDisplay(x);
    return owner != None;
}

// Puts the environment in front of the command as NAME='value' assignments, which the shell
// applies to one simple command: in a pipeline, the later programs would not get them. stderr and
// the exit status are dropped, so a failed command usually shows as empty output, and callers look
// for the text a success prints.
std::string DesktopSession::Run(const std::string& command) const
{
    std::string line;
    for (const auto& [name, value] : Environment()) {
        line += name + "='" + value + "' ";
    }
    line += command + " 2>/dev/null";
    std::string output;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> buffer;
    size_t read = 0;
    // Reads until fread returns 0, at the end of the output, so a short read in between loses
    // nothing.
    while ((read = ::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), read);
    }
    ::pclose(pipe);
    return output;
}

std::vector<uint32_t> DesktopSession::Grab(int x, int y, int width, int height) const
{
    return display->grab(x, y, width, height);
}

bool DesktopSession::SaveScreenshot(const std::string& path) const
{
    const std::vector<uint32_t> pixels = Grab(0, 0, kScreenWidth, kScreenHeight);
    // A grab of any other size than 2400 * 1400 = 3,360,000 pixels cannot be indexed as the full
    // screen below.
    if (pixels.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight) {
        return false;
    }
    pistevo::test::RgbImage image(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            image.Set(x, y, pixels[static_cast<size_t>(y) * kScreenWidth + x]);
        }
    }
    fs::create_directories(fs::path(path).parent_path());
    // WritePng returns an error if there is one; no value means that the picture was written.
    return !pistevo::test::WritePng(path, image).has_value();
}
