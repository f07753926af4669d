#pragma once
// The service half of the emulator: it owns the two virtual devices, accepts
// applets and control clients on the listening socket, and decides which
// applet each device shows. The window and the headless mode both drive it.
//
// Among the applets that have a device open, the one whose latest frame has
// the highest priority owns the device (the most recently connected wins a
// tie): its frame is shown and it gets the device's soft buttons. An owner
// whose latest frame has priority 0 shows nothing.
//
// An applet that offers shared frames gets them (unless they are turned
// off): each of its opens may then hand over frame memory, whose rows the
// server copies into the open's frame when a message names them.
//
// It serves at most kMaxSessionsPerKind applets, as many control clients and
// as many connections that have not said their hello yet; one more of a kind
// is closed at once (said on stderr once, until a place is free again).

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ButtonTiming.h"
#include "ClientSession.h"
#include "ListeningSocket.h"
#include "SessionLimits.h"
#include "VirtualDevice.h"

class EmulatorServer : public QObject {
  Q_OBJECT
public:
  using CommandHandler = std::function<void(ClientSession&, const std::vector<std::string>&)>;

  EmulatorServer(std::unique_ptr<ListeningSocket> socket, QObject* parent = nullptr);

  void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }
  // Off: applets are welcomed without shared frames, and every frame comes
  // through the socket.
  void setSharedFrames(bool on) { sharedFrames_ = on; }

  VirtualDevice& device(lcd_protocol::Device d) { return devices_[lcd_protocol::deviceIndex(d)]; }
  const std::string& socketPath() const { return socket_->path(); }
  std::vector<const ClientSession*> applets() const;
  const ClientSession* owner(lcd_protocol::Device d) const;

  // Soft buttons, at the pace of ButtonTiming: the word goes to the device's
  // owner on every change. `done` runs once the change has been made (at
  // once when there is nothing to change, or the device is not attached).
  void press(lcd_protocol::Device d, std::uint32_t bit, ButtonTiming::Done done = {});
  void release(lcd_protocol::Device d, std::uint32_t bit, ButtonTiming::Done done = {});
  // Plugging announces the device to every applet; unplugging removes it and
  // forgets every applet's open of it.
  void setAttached(lcd_protocol::Device d, bool attached);

signals:
  // Rows rows.first to rows.first + rows.count - 1 of the device's screen
  // changed; the others are as they were. A rows message from the owner
  // announces each of its runs, in ascending order, and nothing else; a
  // whole new picture (a whole frame, a change of owner, a screen gone
  // black) announces one band of every row.
  void screenChanged(lcd_protocol::Device d, lcd_protocol::RowRun rows);
  void buttonsChanged(lcd_protocol::Device d, std::uint32_t word);
  void attachedChanged(lcd_protocol::Device d, bool attached);
  void clientsChanged();

private:
  // Without descriptors to spare, accept() fails at once while the listening
  // socket stays readable: accepting pauses until a session ends or a short
  // while has passed, so that the emulator neither spins nor stops serving
  // the sessions it has.
  static constexpr int kAcceptPauseMs = 250;
  // Refusals are logged once per peer: an applet of another user retries on
  // every tick of its own. Past this many peers the memory starts afresh.
  static constexpr std::size_t kMaxRefusedPeers = 256;

  void accept();
  void pauseAccepting(int error);
  void resumeAccepting();
  void refuse(const std::optional<lcd_protocol::Peer>& peer);
  // Sessions that are not ended, of one role (none: no hello yet).
  std::size_t sessionsOfKind(std::optional<lcd_protocol::Role> role) const;
  void turnAway(std::optional<lcd_protocol::Role> role, const char* what);
  static std::size_t kindIndex(std::optional<lcd_protocol::Role> role);
  void onMessage(ClientSession& s, const lcd_protocol::ClientMessage& m);
  void onHello(ClientSession& s, const lcd_protocol::Hello& hello);
  // An open is answered before the refresh that follows it, which may send
  // the device's buttons to its new owner: the reply must come first.
  void onOpen(ClientSession& s, lcd_protocol::Device d);
  void onOpenShared(ClientSession& s, lcd_protocol::Device d);
  // The session's open of a device, with the memory that came with it or none.
  void openSlot(ClientSession& s, lcd_protocol::Device d, std::unique_ptr<lcd_protocol::FrameMemory> memory);
  void onClose(ClientSession& s, lcd_protocol::Device d);
  void onFrame(ClientSession& s, const lcd_protocol::Frame& frame);
  // Rows go onto the frame the session's open of that device holds.
  void onFrameRows(ClientSession& s, const lcd_protocol::FrameRows& frame);
  void onSharedRows(ClientSession& s, const lcd_protocol::SharedRows& frame);
  // Rows of the session's frame are written: counts the frame and decides
  // what the screen shows. True when it showed that frame before and still
  // does, so that only the rows are new and the caller announces them.
  bool rowsWritten(ClientSession& s, lcd_protocol::Device d, std::uint32_t priority);
  // What every frame, whole or rows, counts for.
  void countFrame(ClientSession& s, lcd_protocol::Device d, std::uint32_t priority);
  void onClosed(ClientSession* s);
  // Re-decides the owner of a device and what it shows.
  void refresh(lcd_protocol::Device d);
  void decideOwner(lcd_protocol::Device d);
  // Shows the owner's frame, or nothing. `rewrote` is a session that has
  // just written into its frame, which the screen may have been showing.
  void showOwner(lcd_protocol::Device d, const ClientSession* rewrote = nullptr);
  ClientSession* findOwner(lcd_protocol::Device d) const;
  void setButtons(lcd_protocol::Device d, std::uint32_t word);
  // Makes the button changes that are due, runs the `done`s of the requests
  // they complete (and `completed`), and waits for the next one.
  void pace(lcd_protocol::Device d, std::vector<ButtonTiming::Done> completed);

  std::unique_ptr<ListeningSocket> socket_;
  QSocketNotifier* acceptNotifier_;
  QTimer acceptPause_;
  bool outOfDescriptors_ = false;  // said once, until an accept succeeds again
  std::set<std::pair<uid_t, pid_t>> refusedPeers_;
  // Per kind (no hello yet, applets, control clients): whether turning one
  // away has been said since the kind was last below its bound.
  std::array<bool, 3> saidFull_{};
  std::array<VirtualDevice, 2> devices_{VirtualDevice(lcd_protocol::Device::Mono),
                                        VirtualDevice(lcd_protocol::Device::Color)};
  std::array<ClientSession*, 2> owners_{};
  // Per device, the owner whose frame the screen shows, or null while it
  // shows nothing: the screen is that session's frame, so rows from that
  // owner are on the screen once written into it.
  std::array<const ClientSession*, 2> shownFrom_{};
  std::array<ButtonTiming, 2> buttonTiming_;
  std::array<QTimer, 2> buttonTimers_;
  std::vector<ClientSession*> sessions_;
  std::uint64_t nextSequence_ = 1;
  CommandHandler commandHandler_;
  bool sharedFrames_ = true;
};
