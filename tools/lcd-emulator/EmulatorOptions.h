#pragma once
// The emulator's command line (all but `ctl`, which is handled before Qt
// starts).

#include <QHostAddress>
#include <QStringList>

#include <array>
#include <optional>
#include <string>

#include "services/protocol/ProtocolConstants.h"

struct EmulatorOptions {
  bool headless = false;
  std::array<bool, 2> attached{true, true};  // mono, color
  std::string snapshotDir;
  int monoScale = 3;
  int colorScale = 2;
  // The window: one screen alone (--screen), kept above other windows
  // (--on-top), without the window manager's frame (--frameless).
  std::optional<lcd_protocol::Device> screenOnly;
  bool onTop = false;
  bool frameless = false;
  // --autostart on|off: turn the start at login on or off, and run nothing.
  std::optional<bool> autostart;
  // Where the web view listens, when it is asked for.
  struct WebListen {
    static constexpr quint16 kDefaultPort = 8160;
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = kDefaultPort;
  };
  std::optional<WebListen> web;
  bool webHttps = false;  // with a certificate of its own
  // Off (--no-shared-frames): every frame comes through the socket.
  bool sharedFrames = true;

  // Nothing, with `error` set, when the arguments are wrong (a usage error,
  // said without the program's name); `exitNow` is set when --help or
  // --version was answered. The snapshot directory is made absolute, not
  // made: see SnapshotDirectory::prepare.
  static std::optional<EmulatorOptions> parse(const QStringList& arguments, std::string& error, bool& exitNow);
};
