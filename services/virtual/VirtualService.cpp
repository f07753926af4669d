/*
 * Checks each call against the service's state, answers with a status code and leaves the device
 * work to the link. A call other than start and stop is refused until start has run; connect then
 * shakes hands with the emulator and builds the link that opens, closes and frames go through.
 * Connection and device numbers only count up while the process lives, also across stop and start,
 * so a stale handle does not match a newer one. Output fields of the caller's records are written
 * only on success.
 */
#include "services/virtual/VirtualService.h"

#include "base/Utf8.h"
#include "services/protocol/Handshake.h"
#include "services/protocol/SocketPath.h"
#include "services/virtual/ServiceStatus.h"

namespace lcd_virtual {

namespace proto = lcd_protocol;

namespace {

// The switch has no default, so a compiler can warn of an outcome left out; the return after it
// covers a value outside the enumeration.
std::uint32_t statusOf(proto::HandshakeOutcome outcome) {
  switch (outcome) {
    case proto::HandshakeOutcome::Connected: return kOk;
    case proto::HandshakeOutcome::NoEmulator: return RPC_S_SERVER_UNAVAILABLE;
    case proto::HandshakeOutcome::Silent: return kTimeout;
    case proto::HandshakeOutcome::OtherUser: return kAccessDenied;
    case proto::HandshakeOutcome::Refused: return RPC_S_SERVER_UNAVAILABLE;
    case proto::HandshakeOutcome::ProtocolError: return kInvalidData;
  }
  return kInvalidData;
}

}  // namespace

VirtualService& VirtualService::instance() {
  static VirtualService service;
  return service;
}

std::uint32_t VirtualService::start() {
  if (started_) return ERROR_ALREADY_INITIALIZED;
  started_ = true;
  // The clock's epoch lies in the past, so a restart also ends a running backoff and the next
  // connect tries the socket.
  quietUntil_ = {};
  refusals_.reset();
  return kOk;
}

std::uint32_t VirtualService::stop() {
  // Stopping a service that is not running succeeds, unlike the other calls, which report it as
  // not active.
  if (!started_) return kOk;
  link_.reset();  // joins the reader thread: no callback runs after this
  connection_ = LCD_INVALID_HANDLE;
  started_ = false;
  return kOk;
}

std::uint32_t VirtualService::connect(ConnectContext* context) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  if (!context)
    return refusals_.refuse(Refusal::ConnectWithoutRecord, kInvalidParameter,
                            [] { return std::string("ServiceConnect without its ConnectContext"); });
  // If a handshake gives up as silent at 100 ms, connects before 1100 ms return here without
  // touching the socket.
  if (Clock::now() < quietUntil_) return kTimeout;

  proto::Hello hello;
  hello.role = proto::Role::Applet;
  // The low half is the applet's; the high half offers what this library
  // speaks beyond the plain protocol.
  hello.capabilities = (context->capabilities & proto::kDeviceCapabilityMask) | proto::kOfferSharedFrames;
  // A null name is sent as an empty one; building a string view straight from a null pointer would
  // be undefined.
  hello.name = pistevo::Utf16ToUtf8(context->name ? std::u16string_view(context->name) : std::u16string_view(),
                                    proto::kMaxNameBytes);
  auto result = proto::handshake(proto::socketPath(), hello, kAnswerTimeout);
  if (result.outcome == proto::HandshakeOutcome::Silent) quietUntil_ = Clock::now() + kSilenceBackoff;
  if (result.outcome == proto::HandshakeOutcome::ProtocolError)
    refusals_.tell(Refusal::BrokenWelcome, [&] {
      return "the emulator's welcome breaks the protocol (" + result.error + "): the connect failed with status " +
             std::to_string(kInvalidData);
    });
  // A failed connect returns before the old link is touched, so an existing connection and its
  // devices stay usable.
  if (result.outcome != proto::HandshakeOutcome::Connected) return statusOf(result.outcome);

  // A new connection replaces the old one, whose handles all go stale.
  link_.reset();
  // The number is chosen before the link is built because the link's notifications carry it. The
  // old link is already gone by then, so its callbacks cannot mix with the new one's.
  connection_ = nextConnection_++;
  link_ = std::make_unique<EmulatorLink>(
      std::move(result.socket), std::move(result.inbound),
      EmulatorLink::Notifications{connection_, context->notificationCallback, context->notificationContext}, refusals_);
  context->connection = connection_;
  return kOk;
}

std::uint32_t VirtualService::disconnect(int32_t connection) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  if (!link_ || connection != connection_) return kInvalidHandle;
  link_.reset();
  connection_ = LCD_INVALID_HANDLE;
  return kOk;
}

std::uint32_t VirtualService::openDevice(OpenContext* context) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  if (!context)
    return refusals_.refuse(Refusal::OpenWithoutRecord, kInvalidParameter,
                            [] { return std::string("ServiceOpenDevice without its OpenContext"); });
  if (!proto::isDevice(static_cast<std::uint32_t>(context->deviceType)))
    return refusals_.refuse(Refusal::UnknownDeviceType, kInvalidParameter, [&] {
      return "ServiceOpenDevice of device type " + std::to_string(context->deviceType) +
             ", neither monochrome (1) nor colour (2)";
    });
  // A wrong connection number and a dead link get different codes: the first means a stale handle,
  // the second that the emulator has gone while the handle is still the current one.
  if (!link_ || context->connection != connection_) return kInvalidHandle;
  if (!link_->alive()) return ERROR_DEVICE_NOT_CONNECTED;
  // The link needs the number before the open is answered, but it is used up only on success. If
  // an open with 3 times out, the next open is tried with 3 again.
  const int32_t handle = nextDevice_;
  const std::uint32_t status = link_->open(static_cast<proto::Device>(context->deviceType), handle,
                                           context->softButtonCallback, context->softButtonContext, kAnswerTimeout);
  if (status != kOk) return status;
  ++nextDevice_;
  context->device = handle;
  return kOk;
}

std::uint32_t VirtualService::closeDevice(int32_t device) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  // Passed on without asking whether the link is alive, unlike the frame calls, so a device can
  // still be closed after the emulator has gone.
  return link_ ? link_->close(device) : kInvalidHandle;
}

std::uint32_t VirtualService::sendBitmap(int32_t device, const DeviceBitmap* bitmap, std::uint32_t priority) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  EmulatorLink* link = liveLink();
  return link ? link->send(device, bitmap, priority) : std::uint32_t{ERROR_DEVICE_NOT_CONNECTED};
}

std::uint32_t VirtualService::sendBitmapArea(int32_t device, const DeviceBitmap* bitmap, std::uint32_t priority,
                                             const ServiceRect* area, std::uint32_t areaCount) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  // A null array with a count of 0 passes: it becomes an empty area, which claims that nothing
  // changed, whereas sendBitmap gives no area at all and so makes no claim.
  if (!area && areaCount != 0)
    return refusals_.refuse(Refusal::AreaWithoutRectangles, kInvalidParameter, [&] {
      return "a frame with an area of " + std::to_string(areaCount) + " rectangles but no array of them";
    });
  EmulatorLink* link = liveLink();
  if (!link) return ERROR_DEVICE_NOT_CONNECTED;
  return link->send(device, bitmap, priority, std::span<const ServiceRect>(area, areaCount));
}

std::uint32_t VirtualService::setDeviceFlag(int32_t device, int32_t) {
  if (!started_) return ERROR_SERVICE_NOT_ACTIVE;
  // The emulator has no use for the flag; the call only checks the handle,
  // and fails like the other calls once the emulator has gone away.
  if (!link_ || !link_->knows(device)) return kInvalidHandle;
  return link_->alive() ? kOk : std::uint32_t{ERROR_DEVICE_NOT_CONNECTED};
}

}  // namespace lcd_virtual
