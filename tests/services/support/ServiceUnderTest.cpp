/*
 * Loads the service library at run time, takes its function table by version and makes the service
 * calls through it. Connects and opens hand over the recorder's static callbacks with the recorder
 * as context, so what the library delivers lands in two lists under one mutex. A test thread
 * sleeps on the condition variable until the entry it wants is there.
 */
#include "ServiceUnderTest.h"

#include <dlfcn.h>

#include <stdexcept>

#include "EmulatorProcess.h"

namespace emulator_test {

uint32_t Recorder::onNotification(int32_t connection, void* context, uint32_t code, uint32_t param1, uint32_t, uint32_t,
                                  uint32_t) {
  // The context is the recorder's address that connect() put into the ConnectContext; a static
  // callback has no other way to its object.
  auto* self = static_cast<Recorder*>(context);
  std::lock_guard lock(self->mutex_);
  self->notifications_.push_back({connection, code, param1, std::this_thread::get_id()});
  self->changed_.notify_all();
  return 0;
}

uint32_t Recorder::onButtons(int32_t device, uint32_t buttons, void* context) {
  auto* self = static_cast<Recorder*>(context);
  std::lock_guard lock(self->mutex_);
  self->buttons_.push_back({device, buttons, std::this_thread::get_id()});
  self->changed_.notify_all();
  return 0;
}

std::vector<Notification> Recorder::notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

std::vector<ButtonWord> Recorder::buttons() const {
  std::lock_guard lock(mutex_);
  return buttons_;
}

// Searches the whole list, so a notification that came before the call counts too; call clear()
// first to wait for a fresh one. Returns false once kDeadline has passed.
bool Recorder::waitForNotification(uint32_t code, uint32_t param1) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kDeadline, [&] {
    for (const auto& n : notifications_)
      if (n.code == code && (param1 == 0 || n.param1 == param1)) return true;
    return false;
  });
}

// The word must match exactly: an entry of 0x3, two bits set, does not satisfy a wait for 0x1.
bool Recorder::waitForButtons(uint32_t word) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kDeadline, [&] {
    for (const auto& b : buttons_)
      if (b.word == word) return true;
    return false;
  });
}

void Recorder::clear() {
  std::lock_guard lock(mutex_);
  notifications_.clear();
  buttons_.clear();
}

ServiceUnderTest::ServiceUnderTest() {
  // RTLD_NOW makes an unresolved function fail here, with a message from dlerror, rather than at
  // its first call.
  library_ = ::dlopen(serviceLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw std::runtime_error(::dlerror());
  auto get = reinterpret_cast<GetInterfaceFunction>(::dlsym(library_, LCD_SERVICE_ENTRY_POINT));
  if (!get) throw std::runtime_error("no GetInterface");
  table6_ = reinterpret_cast<const ServiceFunctionTableV6*>(get(LCD_SERVICE_INTERFACE_VERSION_6));
  if (!table6_ || !table6_->ServiceSendBitmapArea) throw std::runtime_error("the service lacks version 6");
  // The version 6 table contains the base table, so both pointers lead into the same one.
  table_ = &table6_->base;
  if (table_->ServiceStart() != 0) throw std::runtime_error("the service does not start");
}

ServiceUnderTest::~ServiceUnderTest() {
  // Stopped before the library is unloaded, and while recorder_, destroyed only after this body,
  // can still take callbacks.
  table_->ServiceStop();
  ::dlclose(library_);
}

uint32_t ServiceUnderTest::connect(int32_t& connection, uint32_t capabilities) {
  static const char16_t name[] = u"Test applet \u00e9";
  ConnectContext ctx{};
  ctx.name = name;
  // Preset so that the caller gets an invalid handle if the service fails without filling in the
  // field.
  ctx.connection = LCD_INVALID_HANDLE;
  ctx.capabilities = capabilities;
  ctx.notificationCallback = &Recorder::onNotification;
  ctx.notificationContext = &recorder_;
  const uint32_t status = table_->ServiceConnect(&ctx);
  connection = ctx.connection;
  return status;
}

bool ServiceUnderTest::connectEventually(int32_t& connection) {
  return waitUntil([&] { return connect(connection) == 0; });
}

uint32_t ServiceUnderTest::open(int32_t connection, int32_t type, int32_t& device) {
  OpenContext ctx{};
  ctx.connection = connection;
  ctx.deviceType = type;
  ctx.softButtonCallback = &Recorder::onButtons;
  ctx.softButtonContext = &recorder_;
  ctx.device = LCD_INVALID_HANDLE;
  const uint32_t status = table_->ServiceOpenDevice(&ctx);
  device = ctx.device;
  return status;
}

uint32_t ServiceUnderTest::send(int32_t device, const DeviceBitmap* bitmap, uint32_t priority) {
  return table_->ServiceSendBitmap(device, bitmap, priority);
}

uint32_t ServiceUnderTest::sendArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority,
                                    const std::vector<ServiceRect>& area) {
  return table6_->ServiceSendBitmapArea(device, bitmap, priority, area.data(), static_cast<uint32_t>(area.size()));
}

// Neighbouring bytes differ by 31, modulo 256: seed 1 gives 17, 48, 79 and so on. Seeds that
// differ by a multiple of 256 give the same frame.
DeviceBitmapMono monoFrame(int seed) {
  DeviceBitmapMono f{};
  f.header.format = BitmapFormatMono;
  for (int i = 0; i < LCD_MONO_PIXEL_BYTES; ++i) f.pixels[i] = static_cast<uint8_t>((i * 31 + seed * 17) & 0xFF);
  return f;
}

DeviceBitmapColor colorFrame(int seed) {
  DeviceBitmapColor f{};
  f.header.format = BitmapFormatColor;
  for (int i = 0; i < LCD_COLOR_PIXEL_BYTES; ++i) f.pixels[i] = static_cast<uint8_t>((i * 7 + seed * 13) & 0xFF);
  return f;
}

}  // namespace emulator_test
