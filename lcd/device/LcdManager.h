#pragma once
// The system's side of the LCD service: a process-wide wrapper around the
// service's function table. It finds and loads the service library, starts and
// stops the service, and forwards the calls that the connection and the
// outputs make. Every function runs on the user-interface thread.
//
// The wrapper stands alone: it depends on the service ABI and the C library
// only, so that another way of reaching a service can replace it.

#include "abi/service_abi.h"

#include <cstdint>
#include <string>

// Finds the service library (LCD_SERVICE_LIBRARY, else the bundled
// liblcd-virtual.so of the installed layout, then the one beside the
// executable), loads it and takes its table from GetInterface. False, with the
// reason kept for GetServiceLoadError, when no library loads, it has no
// GetInterface, or its table lacks a function the system calls; such a library
// is unloaded again.
bool LoadServiceLibrary();

// Unloads the library if one is loaded, and forgets the table either way.
void UnloadServiceLibrary();

// Uses a table handed in directly, without a library (the tests' fake and the
// offline renderer). The table must stay valid until the service is stopped.
// Replaces a loaded library, which is unloaded. Must not be called while the
// service is started.
void UseServiceTable(const ServiceFunctionTable* table);
// The same for a table of version 6.
void UseServiceTable(const ServiceFunctionTableV6* table);

// Why the last LoadServiceLibrary failed: the paths tried and the loader's
// text. Empty after a successful load.
const std::string& GetServiceLoadError();

// The path of the loaded service library; empty while none is loaded (or a
// table was handed in directly).
const std::string& GetServiceLibraryPath();

// ServiceStart loads the library first when it has no table. 1247 when already
// started, 1722 when there is no table; otherwise it marks the service started
// and returns the service's own start status, so that ServiceStop reaches the
// service even after a failed start.
uint32_t ServiceStart();
// 0 when not started; else the service's stop status, after which the library
// is unloaded and the flag cleared.
uint32_t ServiceStop();

// These answer 1062 without calling the service while it is not started, and
// pass the service's status on unchanged otherwise.
uint32_t ServiceConnect(ConnectContext* context);
uint32_t ServiceDisconnect(int32_t connection);
uint32_t ServiceOpenDevice(OpenContext* context);
uint32_t ServiceCloseDevice(int32_t device);
uint32_t ServiceSendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t priority);
uint32_t ServiceSetDeviceFlag(int32_t device, int32_t flag);

// ServiceSendBitmap with the area in which the frame differs from the device's
// last frame (see ServiceFunctionTableV6). A service of version 5 gets the
// frame alone, through ServiceSendBitmap.
uint32_t ServiceSendBitmapArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority, const ServiceRect* area,
                               uint32_t areaCount);
