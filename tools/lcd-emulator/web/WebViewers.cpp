/*
 * Fans the emulator's changes out to the connected viewers. markChanged gathers changed rows in
 * changed_ and one queued sendScreens sends them later, while state changes go out at once. add
 * gives a newcomer the state and whole screens first, so that later row messages have a base to
 * apply to. A send may drop a viewer, which leaves viewers_ on the spot, so both senders walk a
 * copy of the list.
 */
#include "WebViewers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>

#include "FrameMessage.h"

using lcd_protocol::Device;
namespace proto = lcd_protocol;

namespace {

constexpr Device kDevices[] = {Device::Mono, Device::Color};

}  // namespace

WebViewers::WebViewers(EmulatorServer& server, QObject* parent) : QObject(parent), server_(server) {
  connect(&server_, &EmulatorServer::screenChanged, this, &WebViewers::markChanged);
  connect(&server_, &EmulatorServer::buttonsChanged, this, &WebViewers::sendState);
  connect(&server_, &EmulatorServer::attachedChanged, this, &WebViewers::sendState);
  connect(&server_, &EmulatorServer::clientsChanged, this, &WebViewers::sendState);
}

void WebViewers::add(QWebSocket* socket) {
  auto* viewer = new WebViewer(socket, server_, this);
  if (viewers_.empty()) {
    // Nobody kept up with the screens while no one watched.
    for (Device d : kDevices) {
      screens_[proto::deviceIndex(d)].reset(server_.device(d).shown());
      changed_[proto::deviceIndex(d)].reset();
    }
  }
  // Listed, and connected below, before the first send: a send that overfills the queue drops the
  // viewer at once, closed must then find it in the list, and the sends that remain do nothing.
  viewers_.push_back(viewer);
  connect(viewer, &WebViewer::closed, this, [this](WebViewer* gone) {
    std::erase(viewers_, gone);
    emit countChanged(count());
  });
  viewer->sendText(state());
  for (Device d : kDevices) viewer->sendBinary(frame_message::encodeWhole(d, server_.device(d).shown()));
  emit countChanged(count());
}

void WebViewers::markChanged(Device d, proto::RowRun rows) {
  if (viewers_.empty()) return;
  auto& changed = changed_[proto::deviceIndex(d)];
  // A run with first 3 and count 2 marks rows 3 and 4; rows past the screen's end are ignored.
  for (int y = rows.first; y < rows.first + rows.count && y < proto::rowCount(d); ++y) changed.set(y);
  if (sendPending_) return;
  sendPending_ = true;
  QMetaObject::invokeMethod(this, &WebViewers::sendScreens, Qt::QueuedConnection);
}

void WebViewers::sendScreens() {
  // Cleared first, so that a change announced while this runs queues another call.
  sendPending_ = false;
  for (Device d : kDevices) {
    auto& changed = changed_[proto::deviceIndex(d)];
    // Rows marked before the last viewer left may stay set here; add clears them when someone
    // watches again.
    if (changed.none() || viewers_.empty()) continue;
    const auto& shown = server_.device(d).shown();
    const std::vector<proto::RowRun> runs = screens_[proto::deviceIndex(d)].update(shown, changed);
    changed.reset();
    if (runs.empty()) continue;
    const QByteArray message = frame_message::encode(d, shown, runs);
    // A viewer dropped for not reading leaves the list while it is walked.
    const std::vector<WebViewer*> viewers = viewers_;
    for (WebViewer* v : viewers) v->sendBinary(message);
  }
}

void WebViewers::sendState() {
  if (viewers_.empty()) return;
  const QString message = state();
  const std::vector<WebViewer*> viewers = viewers_;
  for (WebViewer* v : viewers) v->sendText(message);
}

// Both devices go in whole each time, so a viewer needs no earlier state to read this one. A
// screen without an owner has an empty owner text.
QString WebViewers::state() {
  QJsonObject o;
  for (Device d : kDevices) {
    // What the window's switch and status line show, per screen.
    const ClientSession* owner = server_.owner(d);
    const VirtualDevice& dev = server_.device(d);
    o[dev.name()] = QJsonObject{{"attached", dev.attached},
                                {"owner", owner ? QString::fromStdString(owner->name()) : QString()},
                                {"buttons", static_cast<qint64>(dev.buttons)}};
  }
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
