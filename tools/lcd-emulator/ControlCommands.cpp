/*
 * Turns the words a control client sends into calls on EmulatorServer and answers with a
 * CommandReply. run() picks a handler by the first word, and the handlers check the argument
 * count, the device and the button before they touch the server, so a refused command leaves its
 * state alone. Button commands hand the server a callback that sends the reply once the paced
 * change is done; the others reply before run() returns. The status is gathered from the server's
 * sessions and devices, plus a callback for the window.
 */
#include "ControlCommands.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include "PngFile.h"
#include "SoftButtons.h"

using lcd_protocol::Device;
namespace proto = lcd_protocol;

namespace {

// The button names are asked for during static initialization, before main() runs, so namesOf()
// must not depend on a global of another source file.
const std::string kUsage =
    "commands: press DEVICE BUTTON, release DEVICE BUTTON, tap DEVICE BUTTON, plug DEVICE, unplug DEVICE, "
    "snapshot DEVICE FILE.png, status, url, quit; DEVICE is mono or color; BUTTON is one of " +
    soft_buttons::namesOf(Device::Mono) + " for mono and one of " + soft_buttons::namesOf(Device::Color) + " for color";

// A reply's status is the exit status of `ctl`: 0 done, 1 failed, 2 for a
// command that is wrong in itself (unknown, or its arguments).
constexpr std::uint32_t kFailed = 1;
constexpr std::uint32_t kWrongCommand = 2;

// A false ok means that the command was well formed but could not be carried out, such as a press
// on a detached device. Wrong words go through refuse() instead.
void reply(ClientSession& client, bool ok, const std::string& text) {
  client.send(proto::CommandReply{ok ? 0u : kFailed, text});
}

void refuse(ClientSession& client, const std::string& text) { client.send(proto::CommandReply{kWrongCommand, text}); }

// The success reply, sent later if the client is still there.
ButtonTiming::Done replyWhenDone(ClientSession& client) {
  // The callback can outlive the session. QPointer turns null when the session is deleted, and
  // ended() covers one that is over but not deleted yet. The server also calls back for changes
  // that an unplug drops, so those get their reply too.
  return [client = QPointer<ClientSession>(&client)] {
    if (client && !client->ended()) reply(*client, true, "");
  };
}

QJsonObject deviceStatus(EmulatorServer& server, Device d) {
  VirtualDevice& dev = server.device(d);
  const ClientSession* owner = server.owner(d);
  QJsonObject o;
  o["attached"] = dev.attached;
  o["frames"] = static_cast<qint64>(dev.frames());
  o["lastFrame"] = dev.lastFrame().isValid() ? QJsonValue(dev.lastFrame().toString(Qt::ISODateWithMs)) : QJsonValue();
  o["framesPerSecond"] = dev.framesPerSecond();
  // The whole word as one number: with bits 0 and 2 held it reads 5. The cast is there because
  // QJsonValue has no constructor for unsigned integers.
  o["buttons"] = static_cast<qint64>(dev.buttons);
  o["owner"] = owner ? QJsonValue(QString::fromStdString(owner->name())) : QJsonValue();
  return o;
}

QJsonObject clientStatus(const ClientSession& s) {
  QJsonObject o;
  o["name"] = QString::fromUtf8(s.name().data(), static_cast<qsizetype>(s.name().size()));
  o["pid"] = static_cast<qint64>(s.peer().pid);
  // Negative becomes null, so that it can be told from a real priority of 0.
  o["priority"] = s.latestPriority() < 0 ? QJsonValue() : QJsonValue(static_cast<qint64>(s.latestPriority()));
  QJsonObject open;
  for (Device d : {Device::Mono, Device::Color}) open[soft_buttons::nameOf(d)] = s.slot(d).open;
  o["open"] = open;
  // Per device, whether the open's frames come through shared memory.
  QJsonObject shared;
  for (Device d : {Device::Mono, Device::Color}) shared[soft_buttons::nameOf(d)] = s.slot(d).memory != nullptr;
  o["sharedFrames"] = shared;
  return o;
}

}  // namespace

ControlCommands::ControlCommands(EmulatorServer& server, QObject* parent) : QObject(parent), server_(server) {}

// Lists applets whose session has not ended; the control client that asks is not among them.
QJsonObject ControlCommands::status() const {
  QJsonArray clients;
  for (const ClientSession* s : server_.applets()) clients.append(clientStatus(*s));
  QJsonObject devices;
  for (Device d : {Device::Mono, Device::Color}) devices[soft_buttons::nameOf(d)] = deviceStatus(server_, d);
  QJsonObject o;
  o["socket"] = QString::fromStdString(server_.socketPath());
  o["clients"] = clients;
  o["devices"] = devices;
  // Without a provider the key is absent, not null.
  if (windowStatus_) o["window"] = windowStatus_();
  return o;
}

// Needs at least one word in args, since the first is read unchecked.
void ControlCommands::run(ClientSession& client, const std::vector<std::string>& args) {
  const std::string& name = args.front();
  if (name == "press" || name == "release" || name == "tap") return button(client, args);
  if (name == "plug" || name == "unplug") return plug(client, args);
  if (name == "snapshot") return snapshot(client, args);
  // These three take no arguments. With an extra word, as in "status now", the test fails and
  // control falls through to the refusal at the end.
  if (name == "status" && args.size() == 1)
    return reply(client, true, QJsonDocument(status()).toJson(QJsonDocument::Indented).toStdString());
  if (name == "url" && args.size() == 1) {
    if (webUrls_.isEmpty()) return reply(client, false, "the web view is off: start the emulator with --web");
    QString text = webUrls_.join('\n') + '\n';
    if (!webFingerprint_.isEmpty()) text += "certificate SHA-256 fingerprint " + webFingerprint_ + '\n';
    return reply(client, true, text.toStdString());
  }
  if (name == "quit" && args.size() == 1) {
    reply(client, true, "");
    // Quitting waits for the next turn of the event loop, so that this call first returns to the
    // session that made it.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    return;
  }
  refuse(client, "unknown command '" + name + "' or wrong arguments; " + kUsage);
}

void ControlCommands::button(ClientSession& client, const std::vector<std::string>& args) {
  if (args.size() != 3) return refuse(client, args[0] + " takes DEVICE BUTTON; " + kUsage);
  auto device = soft_buttons::deviceNamed(args[1]);
  if (!device) return refuse(client, "unknown device '" + args[1] + "': use mono or color");
  // The device is settled first because the valid button names depend on it.
  auto bit = soft_buttons::bitOf(*device, args[2]);
  if (!bit)
    return refuse(client,
                  "unknown button '" + args[2] + "' for " + args[1] + ": use " + soft_buttons::namesOf(*device));
  // For a detached device the server's press() calls its callback at once, which would report
  // success, so the failure has to be found here.
  if (!server_.device(*device).attached) return reply(client, false, args[1] + " is not attached");
  if (args[0] == "release") return server_.release(*device, *bit, replyWhenDone(client));
  if (args[0] == "press") return server_.press(*device, *bit, replyWhenDone(client));
  // A tap is the shortest press there is: the pace holds it down and keeps
  // the next press apart.
  server_.press(*device, *bit);
  // Only the release carries the callback, which gives a tap one reply, not two.
  server_.release(*device, *bit, replyWhenDone(client));
}

void ControlCommands::plug(ClientSession& client, const std::vector<std::string>& args) {
  if (args.size() != 2) return refuse(client, args[0] + " takes DEVICE; " + kUsage);
  auto device = soft_buttons::deviceNamed(args[1]);
  if (!device) return refuse(client, "unknown device '" + args[1] + "': use mono or color");
  // Plugging a device that is already attached changes nothing in the server and still succeeds.
  server_.setAttached(*device, args[0] == "plug");
  reply(client, true, "");
}

void ControlCommands::snapshot(ClientSession& client, const std::vector<std::string>& args) {
  if (args.size() != 3) return refuse(client, "snapshot takes DEVICE FILE.png; " + kUsage);
  auto device = soft_buttons::deviceNamed(args[1]);
  if (!device) return refuse(client, "unknown device '" + args[1] + "': use mono or color");
  std::string error;
  if (!png_file::writeScreen(args[2], *device, server_.device(*device).shown(), error))
    return reply(client, false, error);
  reply(client, true, "");
}
