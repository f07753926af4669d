#pragma once
// An LCD service that accepts every call and does nothing, so that the
// benchmarks of the device link and the facade measure the system alone.

#include "abi/service_abi.h"

extern const ServiceFunctionTable nothingService;
