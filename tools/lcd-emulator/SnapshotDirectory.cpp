/*
 * Turns screen changes from the server into PNG files, with a separate clock and timer for each
 * device. A change reaches changed(), which calls write() at once or arms the timer that calls it
 * later. The pixels are read only in write(), so a delayed file holds the screen as it is then.
 */
#include "SnapshotDirectory.h"

#include <cstdio>

#include "PngFile.h"
#include "SoftButtons.h"

using lcd_protocol::Device;

SnapshotDirectory::SnapshotDirectory(EmulatorServer& server, std::string directory, QObject* parent)
    : QObject(parent), server_(server), directory_(std::move(directory)) {
  for (Device d : {Device::Mono, Device::Color}) {
    QTimer& timer = pending_[lcd_protocol::deviceIndex(d)];
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this, d] { write(d); });
  }
  connect(&server_, &EmulatorServer::screenChanged, this, &SnapshotDirectory::changed);
}

void SnapshotDirectory::changed(Device d) {
  const int i = lcd_protocol::deviceIndex(d);
  if (pending_[i].isActive()) return;
  // A clock not yet started counts as a full interval, so the first change is written at once; 300
  // ms after a write, the timer gets 700.
  const qint64 since = sinceWrite_[i].isValid() ? sinceWrite_[i].elapsed() : kMinimumIntervalMs;
  if (since >= kMinimumIntervalMs) write(d);
  else pending_[i].start(static_cast<int>(kMinimumIntervalMs - since));
}

void SnapshotDirectory::write(Device d) {
  sinceWrite_[lcd_protocol::deviceIndex(d)].start();
  const std::string path = directory_ + "/" + soft_buttons::nameOf(d) + ".png";
  std::string error;
  if (!png_file::writeScreen(path, d, server_.device(d).shown(), error))
    std::fprintf(stderr, "lcd-emulator: %s\n", error.c_str());
}
