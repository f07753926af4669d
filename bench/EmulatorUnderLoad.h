#pragma once
// A running lcd-emulator with liblcd-virtual.so connected to it and both
// devices open, for measuring what frames cost on either side.

#include <sys/types.h>

#include <string>
#include <vector>

#include "abi/service_abi.h"

class EmulatorUnderLoad {
public:
    // Starts the emulator with `args` on a private socket; `ok()` says whether
    // everything came up, `Error()` why not.
    explicit EmulatorUnderLoad(std::vector<std::string> args);
    ~EmulatorUnderLoad();

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }
    pid_t Pid() const { return pid; }

    uint32_t Send(int32_t type, const DeviceBitmap* frame);
    // Connects again and opens both devices; false when the emulator does not answer.
    bool Reconnect();
    const ServiceFunctionTable& Table() const { return *table; }
    int32_t Connection() const { return connection; }
    int32_t Device(int32_t type) const { return devices[type]; }
    // CPU time (user + system) the emulator has used so far, in seconds.
    double EmulatorCpuSeconds() const;

private:
    bool ConnectAndOpen();

    std::string dir;
    pid_t pid = -1;
    void* library = nullptr;
    const ServiceFunctionTable* table = nullptr;
    int32_t connection = LCD_INVALID_HANDLE;
    int32_t devices[3] = {LCD_INVALID_HANDLE, LCD_INVALID_HANDLE, LCD_INVALID_HANDLE};
    std::string error;
};

// Two frames per device that differ in every pixel, so that none is skipped.
struct LoadFrames {
    LoadFrames();
    DeviceBitmapMono mono[2];
    DeviceBitmapColor color[2];
};
