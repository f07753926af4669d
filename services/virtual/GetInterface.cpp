// The one export of liblcd-virtual.so: the function table, each slot
// forwarding to the process-wide VirtualService.

#include "lcd/device/service_abi.h"
#include "services/virtual/VirtualService.h"

namespace {

using lcd_virtual::VirtualService;

// The table's slots take plain functions, and a member function needs an object, so each slot gets
// a small wrapper. The wrapper asks for the instance at every call, so the service is built by the
// first call through the table and not when the library loads.
uint32_t serviceStart() { return VirtualService::instance().start(); }
uint32_t serviceStop() { return VirtualService::instance().stop(); }
uint32_t serviceConnect(ConnectContext* c) { return VirtualService::instance().connect(c); }
uint32_t serviceDisconnect(int32_t c) { return VirtualService::instance().disconnect(c); }
uint32_t serviceCloseDevice(int32_t d) { return VirtualService::instance().closeDevice(d); }
uint32_t serviceSendBitmap(int32_t d, const DeviceBitmap* b, uint32_t p) {
  return VirtualService::instance().sendBitmap(d, b, p);
}
uint32_t serviceSetDeviceFlag(int32_t d, int32_t f) { return VirtualService::instance().setDeviceFlag(d, f); }
uint32_t serviceOpenDevice(OpenContext* c) { return VirtualService::instance().openDevice(c); }

ServiceFunctionTable makeTable() {
  // Zeroed first, so that a slot left out below would be null.
  ServiceFunctionTable t{};
  t.ServiceStart = serviceStart;
  t.ServiceStop = serviceStop;
  t.ServiceConnect = serviceConnect;
  t.ServiceDisconnect = serviceDisconnect;
  t.ServiceCloseDevice = serviceCloseDevice;
  t.ServiceSendBitmap = serviceSendBitmap;
  t.ServiceSetDeviceFlag = serviceSetDeviceFlag;
  t.ServiceOpenDevice = serviceOpenDevice;
  return t;
}

// Filled while the library loads and never changed afterwards; callers keep a pointer to this one
// object.
const ServiceFunctionTable table = makeTable();

}  // namespace

// Only the exact version gets the table. A newer or older number gets null, since the layout is
// not negotiated.
extern "C" __attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version) {
  return version == LCD_SERVICE_INTERFACE_VERSION ? &table : nullptr;
}
