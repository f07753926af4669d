#include "services/virtual/EmulatorLink.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cassert>
#include <cerrno>
#include <cstring>

#include "services/protocol/DescriptorPassing.h"
#include "services/protocol/MessageCodec.h"
#include "services/virtual/ServiceStatus.h"

namespace lcd_virtual {

using lcd_protocol::Device;
namespace proto = lcd_protocol;

namespace {

int index(Device d) { return proto::deviceIndex(d); }

}  // namespace

EmulatorLink::EmulatorLink(proto::UniqueFd socket, std::unique_ptr<proto::ClientInbound> inbound,
                           Notifications notifications, RefusalLog& refusals)
    : socket_(std::move(socket)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      inbound_(std::move(inbound)),
      sharedFrames_((inbound_->features() & proto::kFeatureSharedFrames) != 0),
      notifications_(notifications),
      refusals_(refusals) {
  writing_.reserve(proto::kHeaderSize + proto::kMaxBody);
  sharedRows_.runs.reserve(proto::kColorHeight);
  sharedMessage_.reserve(proto::kHeaderSize + proto::kSharedRowsFixedBytes +
                         proto::kColorHeight * proto::kRowRunHeaderBytes);
  thread_ = std::thread([this] { run(); });
}

EmulatorLink::~EmulatorLink() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  thread_.join();
}

bool EmulatorLink::alive() const {
  std::lock_guard lock(mutex_);
  return !dead_;
}

void EmulatorLink::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_.get(), &one, sizeof one);
}

std::optional<Device> EmulatorLink::deviceOf(int32_t handle) const {
  for (int i = 0; i < 2; ++i)
    if (devices_[i] && devices_[i]->handle == handle) return static_cast<Device>(i + 1);
  return std::nullopt;
}

bool EmulatorLink::knows(int32_t handle) const {
  std::lock_guard lock(mutex_);
  return deviceOf(handle).has_value();
}

std::uint32_t EmulatorLink::open(Device device, int32_t handle, SoftButtonCallback callback, void* context,
                                 std::chrono::milliseconds timeout) {
  // The first frame after an open goes out whole.
  lastFrame_[index(device)].forget();
  auto pending = std::make_shared<PendingOpen>();
  pending->device = OpenDevice{handle, callback, context, nullptr};
  std::unique_ptr<proto::FrameMemory> memory = makeMemory(device);
  std::unique_lock lock(mutex_);
  if (dead_) return ERROR_DEVICE_NOT_CONNECTED;
  // The emulator granted an earlier open after its caller had stopped
  // waiting: that open is this one, with no new request, and with the
  // memory of that request where the emulator took it.
  if (lateOpens_[index(device)]) {
    lateOpens_[index(device)] = false;
    pending->device.slots = std::move(lateSlots_[index(device)]);
    devices_[index(device)] = pending->device;
    return kOk;
  }
  // One unanswered request is enough to know the emulator has stopped
  // answering; later ones fail at once until it speaks again.
  if (unresponsive_) return kTimeout;
  proto::Bytes message;
  proto::UniqueFd descriptor;
  if (memory) {
    descriptor = memory->takeDescriptor();
    pending->device.slots = std::make_shared<SharedFrameSlots>(std::move(memory));
    proto::encode(message, proto::OpenShared{device});
  } else {
    proto::encode(message, proto::Open{device});
  }
  // The open goes out ahead of any frame still waiting; rows of the earlier
  // open must not follow it.
  outbound_.dropFrame(device);
  outbound_.pushControl(std::move(message), std::move(descriptor));
  inbound_->expectOpenReply(device, pending->device.slots != nullptr);
  pendingOpens_[index(device)].push_back(pending);
  wake();
  if (!answered_.wait_for(lock, timeout, [&] { return pending->answered || dead_; })) {
    pending->abandoned = true;
    unresponsive_ = true;
    return kTimeout;
  }
  if (!pending->answered) return ERROR_DEVICE_NOT_CONNECTED;
  return pending->status;
}

std::unique_ptr<proto::FrameMemory> EmulatorLink::makeMemory(Device device) {
  if (!sharedFrames_) return nullptr;
  std::string error;
  auto memory = proto::FrameMemory::create(device, error);
  if (!memory)
    refusals_.tell(Refusal::NoFrameMemory, [&] {
      return "no frame memory to share with the emulator (" + error + "): frames go through the socket";
    });
  return memory;
}

std::uint32_t EmulatorLink::close(int32_t handle) {
  // Taking callbackMutex_ first waits for a callback in progress, so none
  // for this device runs once close has returned.
  std::lock_guard callbacks(callbackMutex_);
  std::lock_guard lock(mutex_);
  auto device = deviceOf(handle);
  if (!device) return kInvalidHandle;
  devices_[index(*device)].reset();
  outbound_.dropFrame(*device);
  if (!dead_) {
    proto::Bytes message;
    proto::encode(message, proto::Close{*device});
    outbound_.pushControl(std::move(message));
    wake();
  }
  return kOk;
}

std::uint32_t EmulatorLink::send(int32_t handle, const DeviceBitmap* bitmap, std::uint32_t priority,
                                 std::optional<std::span<const ServiceRect>> area) {
  std::unique_lock lock(mutex_);
  auto device = deviceOf(handle);
  if (dead_ || !device) return ERROR_DEVICE_NOT_CONNECTED;
  const std::shared_ptr<SharedFrameSlots> slots = devices_[index(*device)]->slots;
  lock.unlock();
  if (!bitmap)
    return refusals_.refuse(Refusal::FrameWithoutBitmap, kInvalidParameter,
                            [] { return std::string("a frame without its bitmap"); });
  if (bitmap->format != proto::bitmapFormat(*device))
    return refusals_.refuse(Refusal::FrameOfAnotherFormat, kInvalidParameter, [&] {
      return "a frame of format " + std::to_string(bitmap->format) + " for the " +
             (*device == Device::Mono ? "monochrome" : "colour") + " device, which takes format " +
             std::to_string(proto::bitmapFormat(*device));
    });
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(bitmap);
  std::span<const std::uint8_t> record(bytes, proto::bitmapBytes(*device));
  // A caller may send the frame its device already shows (another applet
  // may send every tick); an unchanged frame costs the emulator nothing if it
  // is not sent at all, and a changed one only its changed rows. A caller
  // that says where the frame changed spares the comparison.
  ChangedRows changed;
  if (area)
    lastFrame_[index(*device)].takeArea(record, *area, changed);
  else
    lastFrame_[index(*device)].take(record, changed);
  if (changed.empty() && lastPriority_[index(*device)] == priority) return kOk;
  lastPriority_[index(*device)] = priority;
  if (writeNow(*device, priority, record, changed, slots.get())) return kOk;
  lock.lock();
  outbound_.setFrame(*device, priority, record, changed);
  lock.unlock();
  writeOrWake();
  return kOk;
}

bool EmulatorLink::writeNow(Device device, std::uint32_t priority, std::span<const std::uint8_t> record,
                            const ChangedRows& changed, SharedFrameSlots* slots) {
  std::unique_lock writer(writeMutex_, std::try_to_lock);
  if (!writer.owns_lock() || written_ < writing_.size()) return false;
  {
    // Only this thread queues, so the queue stays empty while it writes.
    std::lock_guard lock(mutex_);
    if (dead_ || !outbound_.empty()) return false;
  }
  changed.runsToSend(runs_);
  if (const auto slot = slots ? slots->freeSlot() : std::nullopt) {
    const auto message = sharedMessage(device, priority, record, *slots, *slot);
    const ssize_t n = ::send(socket_.get(), message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return false;
    // The slot is the emulator's from the first byte on.
    slots->sent(*slot);
    if (static_cast<std::size_t>(n) == message.size()) return true;
    writing_.assign(message.begin() + n, message.end());
  } else {
    if (proto::rowsCostLess(device, runs_))
      pieces_.rows(device, priority, record.subspan(4), runs_);
    else
      pieces_.whole(device, priority, record);
    const auto pieces = pieces_.pieces();
    msghdr message{};
    message.msg_iov = const_cast<iovec*>(pieces.data());
    message.msg_iovlen = pieces.size();
    const ssize_t n = ::sendmsg(socket_.get(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    // Nothing went out: the queue takes the frame, and the reader thread
    // finds out whether the socket failed.
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == pieces_.size()) return true;
    // The caller's frame is the caller's again once this returns.
    pieces_.copyFrom(static_cast<std::size_t>(n), writing_);
  }
  written_ = 0;
  writer.unlock();
  wake();
  return true;
}

std::span<const std::uint8_t> EmulatorLink::sharedMessage(Device device, std::uint32_t priority,
                                                          std::span<const std::uint8_t> record, SharedFrameSlots& slots,
                                                          std::uint32_t slot) {
  slots.memory().writeRows(slot, record.subspan(4), runs_);
  sharedRows_.device = device;
  sharedRows_.priority = priority;
  sharedRows_.slot = slot;
  sharedRows_.runs.assign(runs_.begin(), runs_.end());
  sharedMessage_.clear();
  proto::encode(sharedMessage_, sharedRows_);
  return sharedMessage_;
}

void EmulatorLink::writeOrWake() {
  // Waking the reader thread for every frame would cost a wake-up and two
  // polls a tick; writing here costs one send that never waits. The reader
  // thread writes what the socket does not take now, once it has room, and
  // notices a socket that failed.
  std::unique_lock writer(writeMutex_, std::try_to_lock);
  if (writer.owns_lock() && writeAvailable() && written_ == writing_.size()) return;
  wake();
}

void EmulatorLink::run() {
  std::vector<Delivery> deliveries;
  // The handshake may have read the first announcements with the welcome.
  if (!parseBuffered(deliveries)) return finish();
  deliver(deliveries);
  for (;;) {
    bool wantWrite;
    {
      std::lock_guard writer(writeMutex_);
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      wantWrite = !outbound_.empty() || written_ < writing_.size();
    }
    pollfd fds[2] = {{socket_.get(), static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                     {wakeFd_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    const bool woken = fds[1].revents & POLLIN;
    if (woken) {
      std::uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(wakeFd_.get(), &count, sizeof count);
    }
    deliveries.clear();
    bool ok = true;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ok = readAvailable(deliveries);
    deliver(deliveries);
    // A wake-up means something was queued: it is written at once rather
    // than after one more poll to learn that the socket has room (a frame a
    // tick would cost a poll each); writing stops where the socket is full.
    if (ok && (woken || (fds[0].revents & POLLOUT))) {
      std::lock_guard writer(writeMutex_);
      ok = writeAvailable();
    }
    if (!ok) break;
  }
  finish();
}

void EmulatorLink::finish() {
  // The emulator went away or broke the protocol: fail whoever waits, and
  // tell the applet once, unless it is the one closing the link.
  bool tell;
  {
    std::lock_guard lock(mutex_);
    dead_ = true;
    tell = !stopping_;
    answered_.notify_all();
  }
  std::lock_guard callbacks(callbackMutex_);
  {
    std::lock_guard lock(mutex_);
    tell = tell && !stopping_;
  }
  if (tell && notifications_.callback)
    notifications_.callback(notifications_.connection, notifications_.context, NotifyCloseConnection, 0, 0, 0, 0);
}

bool EmulatorLink::readAvailable(std::vector<Delivery>& deliveries) {
  for (;;) {
    auto room = inbound_->reader().prepare(64 * 1024);
    const ssize_t n = ::recv(socket_.get(), room.data(), room.size(), 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    inbound_->reader().commit(static_cast<std::size_t>(n));
    if (!parseBuffered(deliveries)) return false;
  }
}

bool EmulatorLink::parseBuffered(std::vector<Delivery>& deliveries) {
  std::string fault;
  {
    std::lock_guard lock(mutex_);
    unresponsive_ = false;
    while (auto m = inbound_->next()) handle(*m, deliveries);
    if (!inbound_->failed()) return true;
    fault = inbound_->error();
  }
  refusals_.tell(Refusal::BrokenMessage,
                 [&] { return "the emulator broke the protocol (" + fault + "): the connection is closed"; });
  return false;
}

void EmulatorLink::handle(const proto::EmulatorMessage& m, std::vector<Delivery>& deliveries) {
  if (auto* reply = std::get_if<proto::OpenReply>(&m)) {
    answerOpen(reply->device, reply->status, false);
  } else if (auto* shared = std::get_if<proto::OpenSharedReply>(&m)) {
    answerOpen(shared->device, shared->status, shared->shared);
  } else if (auto* arrival = std::get_if<proto::Arrival>(&m)) {
    deliveries.push_back({NotifyDeviceArrival, arrival->device, 0});
  } else if (auto* removal = std::get_if<proto::Removal>(&m)) {
    // The emulator forgets the open of an unplugged device; so do we, and
    // the applet's next frame for it reports the device gone.
    devices_[index(removal->device)].reset();
    lateOpens_[index(removal->device)] = false;
    lateSlots_[index(removal->device)].reset();
    outbound_.dropFrame(removal->device);
    deliveries.push_back({NotifyDeviceRemoval, removal->device, 0});
  } else if (auto* buttons = std::get_if<proto::Buttons>(&m)) {
    deliveries.push_back({0, buttons->device, buttons->word});
  }
}

void EmulatorLink::answerOpen(Device device, std::uint32_t status, bool shared) {
  auto& queue = pendingOpens_[index(device)];
  assert(!queue.empty());  // the parser lets only awaited replies through
  auto pending = queue.front();
  queue.pop_front();
  // Memory the emulator refused is of no use: the open's frames go inline.
  if (!shared) pending->device.slots.reset();
  if (pending->abandoned) {
    // The applet gave up waiting and will ask again. An emulator that is
    // slower than the wait would answer every new request too late as well,
    // so the open it granted is kept for the next request to take.
    if (status == kOk) {
      lateOpens_[index(device)] = true;
      lateSlots_[index(device)] = pending->device.slots;
    }
    return;
  }
  // Registered here rather than by the waiting caller, so that a button
  // word right behind the reply already finds its device.
  if (status == kOk) devices_[index(device)] = pending->device;
  pending->status = status;
  pending->answered = true;
  answered_.notify_all();
}

bool EmulatorLink::writeAvailable() {
  for (;;) {
    if (written_ == writing_.size()) {
      std::lock_guard lock(mutex_);
      written_ = 0;
      writing_.clear();
      if (!outbound_.popInto(writing_, writingDescriptor_)) return true;
    }
    const auto rest = std::span<const std::uint8_t>(writing_).subspan(written_);
    const ssize_t n = writingDescriptor_ ? proto::sendWithDescriptor(socket_.get(), rest, writingDescriptor_.get())
                                         : ::send(socket_.get(), rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    // The descriptor has gone with the first bytes; the emulator holds its own.
    writingDescriptor_.reset();
    written_ += static_cast<std::size_t>(n);
  }
}

void EmulatorLink::deliver(const std::vector<Delivery>& deliveries) {
  if (deliveries.empty()) return;
  std::lock_guard callbacks(callbackMutex_);
  for (const Delivery& d : deliveries) {
    if (d.code != 0) {
      if (notifications_.callback)
        notifications_.callback(notifications_.connection, notifications_.context, d.code,
                                static_cast<std::uint32_t>(d.device), 0, 0, 0);
      continue;
    }
    std::optional<OpenDevice> target;
    {
      std::lock_guard lock(mutex_);
      target = devices_[index(d.device)];
    }
    if (target && target->callback) target->callback(target->handle, d.word, target->context);
  }
}

}  // namespace lcd_virtual
