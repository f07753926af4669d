// The one export of liblcd-virtual.so: the function table, each slot
// forwarding to the process-wide VirtualService.

#include "abi/service_abi.h"
#include "services/virtual/VirtualService.h"

namespace {

using lcd_virtual::VirtualService;

uint32_t serviceStart() { return VirtualService::instance().start(); }
uint32_t serviceStop() { return VirtualService::instance().stop(); }
uint32_t serviceConnect(ConnectContext* c) { return VirtualService::instance().connect(c); }
uint32_t serviceDisconnect(int32_t c) { return VirtualService::instance().disconnect(c); }
uint32_t serviceCloseDevice(int32_t d) { return VirtualService::instance().closeDevice(d); }
uint32_t serviceSendBitmap(int32_t d, const DeviceBitmap* b, uint32_t p) {
  return VirtualService::instance().sendBitmap(d, b, p);
}
uint32_t serviceSendBitmapArea(int32_t d, const DeviceBitmap* b, uint32_t p, const ServiceRect* a, uint32_t n) {
  return VirtualService::instance().sendBitmapArea(d, b, p, a, n);
}
uint32_t serviceSetDeviceFlag(int32_t d, int32_t f) { return VirtualService::instance().setDeviceFlag(d, f); }
uint32_t serviceOpenDevice(OpenContext* c) { return VirtualService::instance().openDevice(c); }

ServiceFunctionTableV6 makeTable() {
  ServiceFunctionTableV6 t{};
  t.base.ServiceStart = serviceStart;
  t.base.ServiceStop = serviceStop;
  t.base.ServiceConnect = serviceConnect;
  t.base.ServiceDisconnect = serviceDisconnect;
  t.base.ServiceCloseDevice = serviceCloseDevice;
  t.base.ServiceSendBitmap = serviceSendBitmap;
  t.base.ServiceSetDeviceFlag = serviceSetDeviceFlag;
  t.base.ServiceOpenDevice = serviceOpenDevice;
  t.ServiceSendBitmapArea = serviceSendBitmapArea;
  return t;
}

const ServiceFunctionTableV6 table = makeTable();

}  // namespace

// Both versions get the same table: version 5 reads its first 27 slots only.
extern "C" __attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version) {
  const bool spoken = version == LCD_SERVICE_INTERFACE_VERSION || version == LCD_SERVICE_INTERFACE_VERSION_6;
  return spoken ? &table.base : nullptr;
}
