#pragma once
// The commands of `lcd-emulator ctl`, run inside the emulator against its
// server: press, release, tap, plug, unplug, snapshot, status, url, quit. Each
// gets exactly one reply; a bad command gets an error reply and changes
// nothing. A button command is answered once its change has been made, at
// the buttons' pace, so that commands in a row keep that pace too.

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "EmulatorServer.h"

class ControlCommands : public QObject {
  Q_OBJECT
public:
  explicit ControlCommands(EmulatorServer& server, QObject* parent = nullptr);

  // Adds a "window" member to the status (where the window shows what).
  void setWindowStatus(std::function<QJsonObject()> provider) { windowStatus_ = std::move(provider); }
  // What `url` prints: the web view's URLs, once it listens, and its
  // certificate's fingerprint where it serves HTTPS.
  void setWebView(QStringList urls, QString fingerprint) {
    webUrls_ = std::move(urls);
    webFingerprint_ = std::move(fingerprint);
  }

  void run(ClientSession& client, const std::vector<std::string>& args);
  QJsonObject status() const;

private:
  void button(ClientSession& client, const std::vector<std::string>& args);
  void plug(ClientSession& client, const std::vector<std::string>& args);
  void snapshot(ClientSession& client, const std::vector<std::string>& args);

  EmulatorServer& server_;
  std::function<QJsonObject()> windowStatus_;
  QStringList webUrls_;
  QString webFingerprint_;
};
