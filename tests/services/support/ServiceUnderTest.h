#pragma once
// liblcd-virtual.so loaded as the applet loads it, with callbacks that record
// what the library delivers and on which thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "abi/service_abi.h"

namespace emulator_test {

struct Notification {
  int32_t connection;
  uint32_t code;
  uint32_t param1;
  std::thread::id thread;
};

struct ButtonWord {
  int32_t device;
  uint32_t word;
  std::thread::id thread;
};

class Recorder {
public:
  static uint32_t onNotification(int32_t connection, void* context, uint32_t code, uint32_t param1, uint32_t, uint32_t,
                                 uint32_t);
  static uint32_t onButtons(int32_t device, uint32_t buttons, void* context);

  std::vector<Notification> notifications() const;
  std::vector<ButtonWord> buttons() const;
  // Waits until a notification of this code (and param1, unless 0) arrived.
  bool waitForNotification(uint32_t code, uint32_t param1 = 0) const;
  bool waitForButtons(uint32_t word) const;
  void clear();

private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Notification> notifications_;
  std::vector<ButtonWord> buttons_;
};

class ServiceUnderTest {
public:
  ServiceUnderTest();   // loads the library and starts the service
  ~ServiceUnderTest();  // stops the service

  const ServiceFunctionTable& table() const { return *table_; }
  const ServiceFunctionTableV6& table6() const { return *table6_; }
  Recorder& recorder() { return recorder_; }

  // ServiceConnect with the recorder's callback; returns the status.
  uint32_t connect(int32_t& connection, uint32_t capabilities = CapabilityMono | CapabilityColor);
  // Retries connect until it succeeds or the deadline passes.
  bool connectEventually(int32_t& connection);
  uint32_t open(int32_t connection, int32_t type, int32_t& device);
  uint32_t send(int32_t device, const DeviceBitmap* bitmap, uint32_t priority = PriorityDefault);
  // The same with the area in which the frame changed (slot 27).
  uint32_t sendArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority,
                    const std::vector<ServiceRect>& area);

private:
  void* library_;
  const ServiceFunctionTableV6* table6_;
  const ServiceFunctionTable* table_;
  Recorder recorder_;
};

// Frames with a recognisable pattern that `seed` varies.
DeviceBitmapMono monoFrame(int seed);
DeviceBitmapColor colorFrame(int seed);

}  // namespace emulator_test
