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
  // everything came up, `error()` why not.
  explicit EmulatorUnderLoad(std::vector<std::string> args);
  ~EmulatorUnderLoad();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  pid_t pid() const { return pid_; }

  uint32_t send(int32_t type, const DeviceBitmap* frame);
  // Connects again and opens both devices; false when the emulator does not answer.
  bool reconnect();
  const ServiceFunctionTable& table() const { return *table_; }
  int32_t connection() const { return connection_; }
  int32_t device(int32_t type) const { return devices_[type]; }
  // CPU time (user + system) the emulator has used so far, in seconds.
  double emulatorCpuSeconds() const;

private:
  bool connectAndOpen();

  std::string dir_;
  pid_t pid_ = -1;
  void* library_ = nullptr;
  const ServiceFunctionTable* table_ = nullptr;
  int32_t connection_ = LCD_INVALID_HANDLE;
  int32_t devices_[3] = {LCD_INVALID_HANDLE, LCD_INVALID_HANDLE, LCD_INVALID_HANDLE};
  std::string error_;
};

// Two frames per device that differ in every pixel, so that none is skipped.
struct LoadFrames {
  LoadFrames();
  DeviceBitmapMono mono[2];
  DeviceBitmapColor color[2];
};
