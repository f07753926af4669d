#pragma once
// The service behind liblcd-virtual.so's function table: one process-wide
// instance, called on the applet's thread only (the ABI's rule), holding at
// most one live link to the emulator.
//
// No call waits longer than kAnswerTimeout. An emulator that accepts a
// connection but stays silent costs one such wait; for a second after it,
// connects fail at once instead of trying again.

#include <chrono>
#include <cstdint>
#include <memory>

#include "abi/service_abi.h"
#include "services/virtual/EmulatorLink.h"
#include "services/virtual/RefusalLog.h"

namespace lcd_virtual {

class VirtualService {
public:
  static constexpr std::chrono::milliseconds kAnswerTimeout{100};
  static constexpr std::chrono::milliseconds kSilenceBackoff{1000};

  static VirtualService& instance();

  std::uint32_t start();
  std::uint32_t stop();
  std::uint32_t connect(ConnectContext* context);
  std::uint32_t disconnect(int32_t connection);
  std::uint32_t openDevice(OpenContext* context);
  std::uint32_t closeDevice(int32_t device);
  std::uint32_t sendBitmap(int32_t device, const DeviceBitmap* bitmap, std::uint32_t priority);
  std::uint32_t sendBitmapArea(int32_t device, const DeviceBitmap* bitmap, std::uint32_t priority,
                               const ServiceRect* area, std::uint32_t areaCount);
  std::uint32_t setDeviceFlag(int32_t device, int32_t flag);

private:
  using Clock = std::chrono::steady_clock;

  // The link when it may take device calls, else null.
  EmulatorLink* liveLink() const { return link_ && link_->alive() ? link_.get() : nullptr; }

  bool started_ = false;
  std::unique_ptr<EmulatorLink> link_;
  int32_t connection_ = LCD_INVALID_HANDLE;
  int32_t nextConnection_ = 1;
  int32_t nextDevice_ = 1;
  Clock::time_point quietUntil_{};
  // Outlives every link, which tells it of the emulator's faults.
  RefusalLog refusals_;
};

}  // namespace lcd_virtual
