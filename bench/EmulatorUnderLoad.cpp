/*
 * Starts the emulator as a child process and talks to it through a library loaded into this one,
 * so the child's CPU time can be read apart from the caller's. The socket variable is set before
 * both the fork and the load, so that either side can find it in its environment. ConnectAndOpen
 * then fills the connection and device handles that Send uses, and Reconnect runs it again.
 */
#include "EmulatorUnderLoad.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Atomic because ConnectAndOpen polls it while the callback raises it; one count serves the whole
// process.
std::atomic<int> arrivals{0};

uint32_t OnNotification(int32_t, void*, uint32_t code, uint32_t, uint32_t, uint32_t, uint32_t)
{
    if (code == NotifyDeviceArrival)
        ++arrivals;
    return 0;
}

}  // namespace

EmulatorUnderLoad::EmulatorUnderLoad(std::vector<std::string> args)
{
    char pattern[] = "/tmp/lcd-emulator-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
    const std::string socket = dir + "/socket";
    ::setenv("LCD_EMULATOR_SOCKET", socket.c_str(), 1);
    args.insert(args.begin(), LCD_EMULATOR_BINARY);
    // These pointers lead into the strings of args, which must stay unchanged until execv has run;
    // execv needs the closing null.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    library = ::dlopen(LCD_VIRTUAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto get = library ? reinterpret_cast<GetInterfaceFunction>(::dlsym(library, LCD_SERVICE_ENTRY_POINT)) : nullptr;
    table = get ? get(LCD_SERVICE_INTERFACE_VERSION) : nullptr;
    if (!table || table->ServiceStart() != 0) {
        error = "cannot load " LCD_VIRTUAL_LIBRARY;
        return;
    }
    if (!ConnectAndOpen())
        error = "the emulator did not come up";
}

bool EmulatorUnderLoad::Reconnect()
{
    if (connection != LCD_INVALID_HANDLE)
        table->ServiceDisconnect(connection);
    connection = LCD_INVALID_HANDLE;
    return ConnectAndOpen();
}

bool EmulatorUnderLoad::ConnectAndOpen()
{
    static const char16_t name[] = u"benchmark";
    // Cleared before connecting, so that an arrival reported during ServiceConnect still counts.
    arrivals = 0;
    // One deadline covers both waits: 12 seconds spent connecting leave 8 for the arrivals.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        ConnectContext ctx{};
        ctx.name = name;
        ctx.capabilities = CapabilityMono | CapabilityColor;
        ctx.notificationCallback = OnNotification;
        if (table->ServiceConnect(&ctx) == 0) {
            connection = ctx.connection;
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One arrival is expected per device. If time runs out the opens are tried all the same, and
    // their result decides.
    while (arrivals < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int32_t type : {DeviceTypeMono, DeviceTypeColor}) {
        OpenContext open{};
        open.connection = connection;
        open.deviceType = type;
        open.device = LCD_INVALID_HANDLE;
        if (table->ServiceOpenDevice(&open) != 0)
            return false;
        devices[type] = open.device;
    }
    return true;
}

EmulatorUnderLoad::~EmulatorUnderLoad()
{
    // The service stops before dlclose unmaps its code, and the emulator ends last; waitpid then
    // reaps it so that no zombie stays.
    if (table)
        table->ServiceStop();
    if (library)
        ::dlclose(library);
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(dir);
}

uint32_t EmulatorUnderLoad::Send(int32_t type, const DeviceBitmap* frame)
{
    return table->ServiceSendBitmap(devices[type], frame, PriorityDefault);
}

double EmulatorUnderLoad::EmulatorCpuSeconds() const
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command name (which may hold spaces) start at ") ".
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    // The first field after the name is number 3 of the stat line, user ticks are 14 and system
    // ticks 15. With 100 ticks a second, 150 and 50 give 2.0 seconds.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoul(field);
        if (i == 15) {
            stime = std::stoul(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

LoadFrames::LoadFrames()
{
    for (int k = 0; k < 2; ++k) {
        mono[k].header.format = BitmapFormatMono;
        color[k].header.format = BitmapFormatColor;
        // Raising k by one adds 37 modulo 256, so the two frames differ at each byte: for i = 7
        // they hold 3 and 40. The colour pixels do the same with 13.
        for (int i = 0; i < LCD_MONO_PIXEL_BYTES; ++i)
            mono[k].pixels[i] = static_cast<uint8_t>((i + k) * 37);
        for (int i = 0; i < LCD_COLOR_PIXEL_BYTES; ++i)
            color[k].pixels[i] = static_cast<uint8_t>((i + k) * 13);
    }
}
