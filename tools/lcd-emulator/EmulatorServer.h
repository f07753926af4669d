#pragma once
// The service half of the emulator: it owns the two virtual devices, accepts
// applets and control clients on the listening socket, and decides which
// applet each device shows. The window and the headless mode both drive it.
//
// Among the applets that have a device open, the one whose latest frame has
// the highest priority owns the device (the most recently connected wins a
// tie): its frame is shown and it gets the device's soft buttons. An owner
// whose latest frame has priority 0 shows nothing.

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ClientSession.h"
#include "ListeningSocket.h"
#include "VirtualDevice.h"

class EmulatorServer : public QObject {
  Q_OBJECT
public:
  using CommandHandler = std::function<void(ClientSession&, const std::vector<std::string>&)>;

  EmulatorServer(std::unique_ptr<ListeningSocket> socket, QObject* parent = nullptr);

  void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }

  VirtualDevice& device(lcd_protocol::Device d) { return devices_[lcd_protocol::deviceIndex(d)]; }
  const std::string& socketPath() const { return socket_->path(); }
  std::vector<const ClientSession*> applets() const;
  const ClientSession* owner(lcd_protocol::Device d) const;

  // Soft buttons: the word goes to the device's owner on every change.
  void press(lcd_protocol::Device d, std::uint32_t bit);
  void release(lcd_protocol::Device d, std::uint32_t bit);
  // Plugging announces the device to every applet; unplugging removes it and
  // forgets every applet's open of it.
  void setAttached(lcd_protocol::Device d, bool attached);

signals:
  void screenChanged(lcd_protocol::Device d);
  void buttonsChanged(lcd_protocol::Device d, std::uint32_t word);
  void attachedChanged(lcd_protocol::Device d, bool attached);
  void clientsChanged();

private:
  void accept();
  void onMessage(ClientSession& s, const lcd_protocol::ClientMessage& m);
  void onHello(ClientSession& s, const lcd_protocol::Hello& hello);
  void onOpen(ClientSession& s, lcd_protocol::Device d);
  void onClose(ClientSession& s, lcd_protocol::Device d);
  void onFrame(ClientSession& s, const lcd_protocol::Frame& frame);
  void onClosed(ClientSession* s);
  // Re-decides the owner of a device and what it shows.
  void refresh(lcd_protocol::Device d);
  ClientSession* findOwner(lcd_protocol::Device d) const;
  void setButtons(lcd_protocol::Device d, std::uint32_t word);

  std::unique_ptr<ListeningSocket> socket_;
  QSocketNotifier* acceptNotifier_;
  std::array<VirtualDevice, 2> devices_{VirtualDevice(lcd_protocol::Device::Mono),
                                        VirtualDevice(lcd_protocol::Device::Color)};
  std::array<ClientSession*, 2> owners_{};
  std::vector<ClientSession*> sessions_;
  std::uint64_t nextSequence_ = 1;
  CommandHandler commandHandler_;
};
