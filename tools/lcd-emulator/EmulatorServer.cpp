#include "EmulatorServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "abi/service_abi.h"

using lcd_protocol::Device;
namespace proto = lcd_protocol;

namespace {

constexpr Device kDevices[] = {Device::Mono, Device::Color};

}  // namespace

// Members initialise in the order the class declares them, so socket_ is filled before the
// notifier asks it for its descriptor.
EmulatorServer::EmulatorServer(std::unique_ptr<ListeningSocket> socket, QObject* parent)
    : QObject(parent),
      socket_(std::move(socket)),
      acceptNotifier_(new QSocketNotifier(socket_->fd(), QSocketNotifier::Read, this)) {
  connect(acceptNotifier_, &QSocketNotifier::activated, this, &EmulatorServer::accept);
  acceptPause_.setSingleShot(true);
  connect(&acceptPause_, &QTimer::timeout, this, &EmulatorServer::resumeAccepting);
  for (Device d : kDevices) {
    QTimer& timer = buttonTimers_[proto::deviceIndex(d)];
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // The list is empty because a timer tick brings no request of its own; pace then only carries
    // out what has fallen due.
    connect(&timer, &QTimer::timeout, this, [this, d] { pace(d, {}); });
  }
}

std::vector<const ClientSession*> EmulatorServer::applets() const {
  std::vector<const ClientSession*> out;
  // A session that has ended stays in sessions_ until onClosed runs, so it has to be skipped here.
  for (const ClientSession* s : sessions_)
    if (s->isApplet() && !s->ended()) out.push_back(s);
  return out;
}

const ClientSession* EmulatorServer::owner(Device d) const { return owners_[proto::deviceIndex(d)]; }

void EmulatorServer::accept() {
  for (;;) {
    proto::UniqueFd fd(::accept4(socket_->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) pauseAccepting(errno);
      return;
    }
    outOfDescriptors_ = false;
    auto peer = proto::peerOf(fd.get());
    // The socket's mode keeps other users out, except root; the credential
    // check keeps out everyone who is not this user.
    if (!peer || peer->uid != ::getuid()) {
      refuse(peer);
      continue;
    }
    if (sessionsOfKind(std::nullopt) >= kMaxSessionsPerKind) {
      turnAway(std::nullopt, "connections wait for their hello");
      continue;
    }
    auto* session = new ClientSession(
        std::move(fd), *peer, nextSequence_++,
        [this](ClientSession& s, const proto::ClientMessage& m) { onMessage(s, m); }, this);
    connect(session, &ClientSession::closed, this, &EmulatorServer::onClosed);
    sessions_.push_back(session);
  }
}

void EmulatorServer::pauseAccepting(int error) {
  if (!acceptNotifier_->isEnabled()) return;
  // A lasting shortage fails again after each pause, so without this flag the same line would be
  // printed about four times a second.
  if (!outOfDescriptors_)
    std::fprintf(stderr, "lcd-emulator: cannot accept connections: %s; waiting for a descriptor\n",
                 std::strerror(error));
  outOfDescriptors_ = true;
  acceptNotifier_->setEnabled(false);
  acceptPause_.start(kAcceptPauseMs);
}

void EmulatorServer::resumeAccepting() {
  // onClosed also comes here before the pause is over, so the timer may still be running.
  acceptPause_.stop();
  acceptNotifier_->setEnabled(true);
}

void EmulatorServer::refuse(const std::optional<proto::Peer>& peer) {
  // When the credentials cannot be read, -1 stands for both ids, so such refusals share one entry
  // and are logged once together.
  const auto key = peer ? std::pair{peer->uid, peer->pid} : std::pair{uid_t(-1), pid_t(-1)};
  // The set is emptied before the lookup, so with 256 entries the next refusal is logged even if
  // that peer was already known.
  if (refusedPeers_.size() >= kMaxRefusedPeers) refusedPeers_.clear();
  if (!refusedPeers_.insert(key).second) return;
  std::fprintf(stderr, "lcd-emulator: refused a connection from uid %d (pid %d): not this user\n",
               peer ? static_cast<int>(peer->uid) : -1, peer ? static_cast<int>(peer->pid) : -1);
}

void EmulatorServer::onMessage(ClientSession& s, const proto::ClientMessage& m) {
  if (auto* hello = std::get_if<proto::Hello>(&m)) {
    onHello(s, *hello);
  } else if (auto* open = std::get_if<proto::Open>(&m)) {
    onOpen(s, open->device);
  } else if (auto* shared = std::get_if<proto::OpenShared>(&m)) {
    onOpenShared(s, shared->device);
  } else if (auto* sharedRows = std::get_if<proto::SharedRows>(&m)) {
    onSharedRows(s, *sharedRows);
  } else if (auto* close = std::get_if<proto::Close>(&m)) {
    onClose(s, close->device);
  } else if (auto* frame = std::get_if<proto::Frame>(&m)) {
    onFrame(s, *frame);
  } else if (auto* rows = std::get_if<proto::FrameRows>(&m)) {
    onFrameRows(s, *rows);
  } else if (auto* command = std::get_if<proto::Command>(&m)) {
    if (commandHandler_)
      commandHandler_(s, command->args);
    else
      s.send(proto::CommandReply{1, "this emulator takes no commands"});
  }
}

std::size_t EmulatorServer::sessionsOfKind(std::optional<proto::Role> role) const {
  return static_cast<std::size_t>(std::count_if(
      sessions_.begin(), sessions_.end(), [role](const ClientSession* s) { return !s->ended() && s->role() == role; }));
}

void EmulatorServer::turnAway(std::optional<proto::Role> role, const char* what) {
  bool& said = saidFull_[kindIndex(role)];
  if (said) return;
  said = true;
  std::fprintf(stderr, "lcd-emulator: %zu %s already; turning more away until one leaves\n", kMaxSessionsPerKind, what);
}

std::size_t EmulatorServer::kindIndex(std::optional<proto::Role> role) {
  return !role ? 0 : *role == proto::Role::Applet ? 1 : 2;
}

void EmulatorServer::onHello(ClientSession& s, const proto::Hello& hello) {
  // The session itself counts among those of its kind from its hello on.
  if (sessionsOfKind(s.role()) > kMaxSessionsPerKind) {
    turnAway(s.role(), s.isApplet() ? "applets are connected" : "control clients are connected");
    s.end("");
    return;
  }
  s.setName(hello.name);
  // Only what was offered is taken: a client without the feature gets the
  // welcome of an emulator without it.
  const bool shared = sharedFrames_ && s.isApplet() && (hello.capabilities & proto::kOfferSharedFrames);
  if (shared) s.allowSharedFrames();
  s.send(proto::Welcome{proto::kVersion, static_cast<std::uint32_t>(s.sequence()),
                        shared ? proto::kFeatureSharedFrames : std::uint16_t{0}});
  if (!s.isApplet()) return;
  // Every new connection hears of every attached device, so that an applet
  // that reconnects opens its devices again.
  for (Device d : kDevices)
    if (device(d).attached) s.send(proto::Arrival{d});
  emit clientsChanged();
}

void EmulatorServer::onOpen(ClientSession& s, Device d) {
  if (!device(d).attached) {
    s.send(proto::OpenReply{d, ERROR_DEVICE_NOT_CONNECTED});
    return;
  }
  openSlot(s, d, nullptr);
  s.send(proto::OpenReply{d, 0});
  refresh(d);
}

void EmulatorServer::openSlot(ClientSession& s, Device d, std::unique_ptr<proto::FrameMemory> memory) {
  auto& slot = s.slot(d);
  slot.open = true;
  slot.hasFrame = false;
  slot.memory = std::move(memory);
}

void EmulatorServer::onOpenShared(ClientSession& s, Device d) {
  proto::UniqueFd descriptor = s.takeDescriptor();
  if (!device(d).attached) {
    s.send(proto::OpenSharedReply{d, ERROR_DEVICE_NOT_CONNECTED, false});
    return;
  }
  std::string why;
  auto memory = proto::FrameMemory::adopt(d, std::move(descriptor), why);
  if (!memory)
    std::fprintf(stderr,
                 "lcd-emulator: refused the frame memory of pid %d for the %s screen: %s; its frames come through "
                 "the socket\n",
                 static_cast<int>(s.peer().pid), device(d).name(), why.c_str());
  const bool shared = memory != nullptr;
  openSlot(s, d, std::move(memory));
  s.send(proto::OpenSharedReply{d, 0, shared});
  refresh(d);
}

void EmulatorServer::onClose(ClientSession& s, Device d) {
  auto& slot = s.slot(d);
  slot.open = false;
  slot.hasFrame = false;
  slot.memory.reset();
  refresh(d);
}

void EmulatorServer::onFrame(ClientSession& s, const proto::Frame& frame) {
  auto& slot = s.slot(frame.device);
  // A frame that crossed an unplug or a close on the way is not an error.
  if (!slot.open) return;
  // The screen may be showing this slot: whether the frame is new can only
  // be seen before it is written, and a frame the slot holds already is not
  // written at all.
  const bool rewritten =
      !slot.hasFrame || !std::equal(frame.pixels.begin(), frame.pixels.end(), slot.pixels.begin(), slot.pixels.end());
  if (rewritten) slot.pixels.assign(frame.pixels.begin(), frame.pixels.end());
  slot.hasFrame = true;
  countFrame(s, frame.device, frame.priority);
  decideOwner(frame.device);
  showOwner(frame.device, rewritten ? &s : nullptr);
}

void EmulatorServer::onFrameRows(ClientSession& s, const proto::FrameRows& frame) {
  auto& slot = s.slot(frame.device);
  // Rows that crossed an unplug or a close on the way are not an error
  // either. The parser lets rows through only after a whole frame since the
  // open, so an open slot holds one; the test keeps the copy below in bounds
  // whatever happens.
  if (!slot.open || !slot.hasFrame) return;
  const Device d = frame.device;
  const std::size_t rowBytes = proto::rowBytes(d);
  for (const auto& run : frame.runs)
    std::copy(run.pixels.begin(), run.pixels.end(), slot.pixels.begin() + run.rows.first * rowBytes);
  if (!rowsWritten(s, d, frame.priority)) return;
  for (const auto& run : frame.runs) emit screenChanged(d, run.rows);
}

void EmulatorServer::onSharedRows(ClientSession& s, const proto::SharedRows& frame) {
  const Device d = frame.device;
  auto& slot = s.slot(d);
  // Rows that crossed an unplug or a close: the memory went with the open.
  if (!slot.open) return;
  if (!slot.memory) return s.end("shared rows for an open that shares no memory");
  // The parser lets rows that do not cover the screen through only after a
  // whole frame since the open; the first frame of an open is a new
  // picture, whatever the screen showed.
  if (!slot.hasFrame) slot.pixels.resize(proto::pixelBytes(d));
  slot.memory->readRows(frame.slot, frame.runs, slot.pixels);
  // The library may write the slot again.
  slot.memory->countCopied();
  slot.hasFrame = true;
  if (!rowsWritten(s, d, frame.priority)) return;
  for (const auto& run : frame.runs) emit screenChanged(d, run);
}

bool EmulatorServer::rowsWritten(ClientSession& s, Device d, std::uint32_t priority) {
  countFrame(s, d, priority);
  decideOwner(d);
  // The screen showed this slot before its rows came, so it shows them now:
  // only the rows are new.
  const bool stillShown = owner(d) == &s && shownFrom_[proto::deviceIndex(d)] == &s && priority > 0;
  if (!stillShown) showOwner(d, &s);
  return stillShown;
}

void EmulatorServer::countFrame(ClientSession& s, Device d, std::uint32_t priority) {
  s.slot(d).priority = priority;
  s.setLatestPriority(priority);
  device(d).countFrame();
}

void EmulatorServer::onClosed(ClientSession* s) {
  std::erase(sessions_, s);
  // A place is free again (not so when the session was one turned away):
  // the next time the kind fills up is said again.
  if (sessionsOfKind(s->role()) < kMaxSessionsPerKind) saidFull_[kindIndex(s->role())] = false;
  // The session's descriptor is free again.
  if (!acceptNotifier_->isEnabled()) resumeAccepting();
  // The screen must not go on showing the frame of a session that goes.
  for (Device d : kDevices) {
    auto& owner = owners_[proto::deviceIndex(d)];
    if (owner == s || shownFrom_[proto::deviceIndex(d)] == s) {
      if (owner == s) owner = nullptr;
      refresh(d);
    }
  }
  if (s->isApplet()) emit clientsChanged();
}

ClientSession* EmulatorServer::findOwner(Device d) const {
  ClientSession* best = nullptr;
  // Tuples compare from left to right, so the sequence matters only between equal priorities:
  // (128, 3) beats (128, 1), but (129, 1) beats both. An open slot without a frame counts as 0.
  auto rank = [d](const ClientSession* s) {
    const auto& slot = s->slot(d);
    return std::make_tuple(slot.hasFrame ? slot.priority : 0u, s->sequence());
  };
  for (ClientSession* s : sessions_) {
    if (s->ended() || !s->isApplet() || !s->slot(d).open) continue;
    if (!best || rank(s) > rank(best)) best = s;
  }
  return best;
}

void EmulatorServer::refresh(Device d) {
  decideOwner(d);
  showOwner(d);
}

void EmulatorServer::decideOwner(Device d) {
  ClientSession* next = findOwner(d);
  auto& owner = owners_[proto::deviceIndex(d)];
  VirtualDevice& dev = device(d);
  if (next != owner) {
    // Buttons held while the owner changes are released for the old owner
    // and pressed for the new one.
    if (dev.buttons != 0 && owner && !owner->ended()) owner->send(proto::Buttons{d, 0});
    owner = next;
    if (dev.buttons != 0 && owner) owner->send(proto::Buttons{d, dev.buttons});
    emit clientsChanged();
  }
}

void EmulatorServer::showOwner(Device d, const ClientSession* rewrote) {
  ClientSession* owner = owners_[proto::deviceIndex(d)];
  VirtualDevice& dev = device(d);
  const bool shows = owner && owner->slot(d).hasFrame && owner->slot(d).priority > 0;
  const bool rewritten = rewrote && shownFrom_[proto::deviceIndex(d)] == rewrote;
  shownFrom_[proto::deviceIndex(d)] = shows ? owner : nullptr;
  if (dev.show(shows ? &owner->slot(d).pixels : nullptr, rewritten)) emit screenChanged(d, dev.allRows());
}

void EmulatorServer::setButtons(Device d, std::uint32_t word) {
  VirtualDevice& dev = device(d);
  if (word == dev.buttons) return;
  // Stored even when nobody owns the device, so that refresh can press the held buttons for the
  // next owner.
  dev.buttons = word;
  if (ClientSession* o = owners_[proto::deviceIndex(d)]) o->send(proto::Buttons{d, word});
  emit buttonsChanged(d, word);
}

void EmulatorServer::press(Device d, std::uint32_t bit, ButtonTiming::Done done) {
  if (!device(d).attached) {
    if (done) done();
    return;
  }
  pace(d, buttonTiming_[proto::deviceIndex(d)].request(bit, true, std::move(done)));
}

void EmulatorServer::release(Device d, std::uint32_t bit, ButtonTiming::Done done) {
  pace(d, buttonTiming_[proto::deviceIndex(d)].request(bit, false, std::move(done)));
}

// Every button change goes through here, from a request or from the timer. The timer is set again
// from nextDue each time, so one timer per device is enough.
void EmulatorServer::pace(Device d, std::vector<ButtonTiming::Done> completed) {
  ButtonTiming& timing = buttonTiming_[proto::deviceIndex(d)];
  const auto now = ButtonTiming::Clock::now();
  for (auto& done : timing.advance(now)) completed.push_back(std::move(done));
  setButtons(d, timing.word());
  QTimer& timer = buttonTimers_[proto::deviceIndex(d)];
  if (const auto due = timing.nextDue()) {
    // Rounded up, since a timer that fires early would find nothing due: 12.3 ms becomes 13. A due
    // time already past is raised to now and gives a wait of 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(*due, now) - now);
    timer.start(static_cast<int>(wait.count()));
  } else {
    timer.stop();
  }
  // Run last, when the word and the timer are settled, because a callback may call press or
  // release and so enter pace again.
  for (auto& done : completed) done();
}

void EmulatorServer::setAttached(Device d, bool attached) {
  VirtualDevice& dev = device(d);
  if (dev.attached == attached) return;
  std::vector<ButtonTiming::Done> dropped;
  if (!attached) {
    dropped = buttonTiming_[proto::deviceIndex(d)].clear();
    buttonTimers_[proto::deviceIndex(d)].stop();
    setButtons(d, 0);
  }
  dev.attached = attached;
  // Sending may end a session that stopped reading, which edits sessions_.
  const std::vector<ClientSession*> sessions = sessions_;
  for (ClientSession* s : sessions) {
    if (s->ended() || !s->isApplet()) continue;
    if (attached) {
      s->send(proto::Arrival{d});
    } else {
      s->slot(d).open = false;
      s->slot(d).hasFrame = false;
      s->slot(d).memory.reset();
      s->send(proto::Removal{d});
    }
  }
  refresh(d);
  emit attachedChanged(d, attached);
  for (auto& done : dropped) done();
}
