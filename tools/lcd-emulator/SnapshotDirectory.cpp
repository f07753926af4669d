/*
 * Turns the server's screen-change signals into rewritten PNG files, with a separate clock and
 * timer for each screen so that a busy one does not delay the other. A change either goes straight
 * to the write or starts a one-shot timer that writes later. Both ways read the pixels at the
 * moment of writing, so changes gathered during the wait end in one picture of the latest state.
 * The constructor does not make the directory: prepare() has to succeed first.
 */
#include "SnapshotDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

bool SnapshotDirectory::prepare(const std::string& directory, std::string& error) {
  std::filesystem::path made;
  for (const auto& part : std::filesystem::path(directory)) {
    made /= part;
    // For "a/b" this tries "a", then "a/b". EEXIST also comes back for a plain file, which is why
    // the finished path is checked with stat below.
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    error = "cannot make " + made.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "--snapshot-dir: " + directory + " is not a directory";
    return false;
  }
  return true;
}

void SnapshotDirectory::changed(Device d) {
  const int i = lcd_protocol::deviceIndex(d);
  if (pending_[i].isActive()) return;
  // A screen not written yet counts as a full interval old, so its first change is written at
  // once. A change 300 ms after a write starts the timer for the remaining 700 ms.
  const qint64 since = sinceWrite_[i].isValid() ? sinceWrite_[i].elapsed() : kMinimumIntervalMs;
  if (since >= kMinimumIntervalMs)
    write(d);
  else
    pending_[i].start(static_cast<int>(kMinimumIntervalMs - since));
}

void SnapshotDirectory::write(Device d) {
  // The clock restarts whether or not the write succeeds, so a failing write is not repeated on
  // every frame.
  sinceWrite_[lcd_protocol::deviceIndex(d)].start();
  const std::string path = directory_ + "/" + soft_buttons::nameOf(d) + ".png";
  std::string error;
  if (!png_file::writeScreen(path, d, server_.device(d).shown(), error))
    std::fprintf(stderr, "lcd-emulator: %s\n", error.c_str());
}
