// The one export of liblcd-virtual.so: the function table, each slot
// forwarding to the process-wide VirtualService.

#include "abi/service_abi.h"
#include "services/virtual/VirtualService.h"

namespace {

using lcd_virtual::VirtualService;

// The table's functions, named after their slots so that the table is filled
// from the ABI's list of slots.
struct VirtualSlots {
  static uint32_t ServiceStart() { return VirtualService::instance().start(); }
  static uint32_t ServiceStop() { return VirtualService::instance().stop(); }
  static uint32_t ServiceConnect(ConnectContext* c) { return VirtualService::instance().connect(c); }
  static uint32_t ServiceDisconnect(int32_t c) { return VirtualService::instance().disconnect(c); }
  static uint32_t ServiceCloseDevice(int32_t d) { return VirtualService::instance().closeDevice(d); }
  static uint32_t ServiceSendBitmap(int32_t d, const DeviceBitmap* b, uint32_t p) {
    return VirtualService::instance().sendBitmap(d, b, p);
  }
  static uint32_t ServiceSetDeviceFlag(int32_t d, int32_t f) { return VirtualService::instance().setDeviceFlag(d, f); }
  static uint32_t ServiceOpenDevice(OpenContext* c) { return VirtualService::instance().openDevice(c); }
  static uint32_t ServiceSendBitmapArea(int32_t d, const DeviceBitmap* b, uint32_t p, const ServiceRect* a,
                                        uint32_t n) {
    return VirtualService::instance().sendBitmapArea(d, b, p, a, n);
  }
};

constexpr ServiceFunctionTableV6 table = ServiceTableV6Of<VirtualSlots>();

}  // namespace

// Both versions get the same table: version 5 reads its first 27 slots only.
extern "C" __attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version) {
  const bool spoken = version == LCD_SERVICE_INTERFACE_VERSION || version == LCD_SERVICE_INTERFACE_VERSION_6;
  return spoken ? &table.base : nullptr;
}
