#pragma once
// An LCD service inside the process, for rendering pages without an LCD: both
// keyboards are there from the first connect, and the last frame each was
// sent is kept for the caller to read. Everything runs on the calling thread.

#include <cstdint>
#include <vector>

#include "abi/service_abi.h"

class OfflineService {
public:
    // The table to hand to the service wrapper (UseServiceTable).
    static const ServiceFunctionTable* Table();
    // The pixels last sent to the keyboard of the type, as the device record
    // holds them; empty before the first frame.
    static const std::vector<uint8_t>& LastFrame(int32_t deviceType);

private:
    static uint32_t Start();
    static uint32_t Stop();
    static uint32_t Connect(ConnectContext* context);
    static uint32_t Disconnect(int32_t connection);
    static uint32_t OpenDevice(OpenContext* context);
    static uint32_t CloseDevice(int32_t device);
    static uint32_t SendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t priority);
    static uint32_t SetDeviceFlag(int32_t device, int32_t flag);
};
