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
    // The table's functions, named after their slots.
    struct Slots;
};
