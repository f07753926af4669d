#pragma once
// --snapshot-dir: mono.png and color.png in a directory follow the screens,
// each rewritten whenever its screen changes but at most once a second, so a
// script can watch the files without the emulator writing 33 pictures a
// second. A change inside the quiet second is written when it ends.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <string>

#include "EmulatorServer.h"

class SnapshotDirectory : public QObject {
  Q_OBJECT
public:
  static constexpr int kMinimumIntervalMs = 1000;

  SnapshotDirectory(EmulatorServer& server, std::string directory, QObject* parent = nullptr);

  // Makes `directory` where it is missing, and each missing folder above it,
  // open to this user alone (0700): the pictures show what the applets show.
  // A directory that exists is left as it is. False, with `error` set, when
  // it cannot be made or is not a directory.
  static bool prepare(const std::string& directory, std::string& error);

private:
  void changed(lcd_protocol::Device d);
  void write(lcd_protocol::Device d);

  EmulatorServer& server_;
  std::string directory_;
  std::array<QElapsedTimer, 2> sinceWrite_;
  std::array<QTimer, 2> pending_;
};
