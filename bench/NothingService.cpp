/*
 * Builds a service table from static functions that return 0 at once and keep no state; only
 * connect and open write anything back, into the context they were passed.
 */
#include "bench/NothingService.h"

namespace {

struct NothingSlots {
    static uint32_t ServiceStart() { return 0; }
    static uint32_t ServiceStop() { return 0; }
    static uint32_t ServiceConnect(ConnectContext* context) { return context->connection = 1, 0; }
    static uint32_t ServiceDisconnect(int32_t) { return 0; }
    static uint32_t ServiceCloseDevice(int32_t) { return 0; }
    static uint32_t ServiceSendBitmap(int32_t, const DeviceBitmap*, uint32_t) { return 0; }
    static uint32_t ServiceSetDeviceFlag(int32_t, int32_t) { return 0; }
    // The device type serves as the handle, so devices of different types get different handles.
    static uint32_t ServiceOpenDevice(OpenContext* context) { return context->device = context->deviceType, 0; }
};

}  // namespace

const ServiceFunctionTable nothingService = ServiceTableOf<NothingSlots>();
