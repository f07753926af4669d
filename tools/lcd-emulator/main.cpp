// lcd-emulator: the process that owns the virtual keyboard LCDs, with a window
// or headless, and `lcd-emulator ctl ...` to drive a running one.

#include <QApplication>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "ControlClient.h"
#include "ControlCommands.h"
#include "EmulatorOptions.h"
#include "EmulatorServer.h"
#include "EmulatorWindow.h"
#include "QrCode.h"
#include "SnapshotDirectory.h"
#include "TerminationSignals.h"
#include "WebCertificate.h"
#include "WebServer.h"
#include "WebToken.h"
#include "login/LoginStart.h"
#include "services/protocol/SocketPath.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "lcd-emulator: %s\n", message.c_str());
  return 1;
}

// Returns 2, so that a script can tell a wrong command line from a failure while starting, which
// gives 1.
int usageError(const std::string& message) {
  std::fprintf(stderr, "lcd-emulator: %s\nRun with --help for more information.\n", message.c_str());
  return 2;
}

// Qt would abort without a display; say so instead. A platform chosen
// explicitly (offscreen, say) is Qt's business.
bool displayAvailable() {
  // A variable that is set but empty counts as missing.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the options are parsed, so the arguments after "ctl" reach the client
  // untouched: "ctl a b" passes a and b, and a bare "ctl" passes an empty list.
  if (argc >= 2 && std::strcmp(argv[1], "ctl") == 0) return control_client::run({argv + 2, argv + argc});

  // Options are read before any application object exists: --help, --version
  // and a bad argument need no display, and the headless emulator never
  // makes a QApplication at all.
  QCoreApplication::setApplicationName("lcd-emulator");
  QCoreApplication::setApplicationVersion("0.1.0");
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  std::string error;
  bool exitNow = false;
  auto options = EmulatorOptions::parse(arguments, error, exitNow);
  // Checked before the options themselves, so a request to stop ends with status 0 and is not
  // taken for a usage error.
  if (exitNow) return 0;
  if (!options) return usageError(error);
  // Only writes or removes the login entry, and so comes before the display check and needs
  // neither an application object nor the socket.
  if (options->autostart) return LoginStart(*options->autostart).run(std::cout, std::cerr);
  if (!options->headless && !displayAvailable())
    return fail("no display to show the window on (DISPLAY is not set); use --headless");
  // Declared ahead of the server, the timers and the window, so that it is destroyed after them:
  // widgets must not outlive their QApplication.
  std::unique_ptr<QCoreApplication> app;
  if (options->headless)
    app = std::make_unique<QCoreApplication>(argc, argv);
  else
    app = std::make_unique<QApplication>(argc, argv);

  // Done before the socket is opened, so an unusable directory ends the program before it listens
  // for anyone.
  if (!options->snapshotDir.empty() && !SnapshotDirectory::prepare(options->snapshotDir, error)) return fail(error);

  auto socket = ListeningSocket::open(lcd_protocol::socketPath(), error);
  if (!socket) return fail(error);
  EmulatorServer server(std::move(socket));
  // The starting state is set before the event loop runs.
  server.device(lcd_protocol::Device::Mono).attached = options->attached[0];
  server.device(lcd_protocol::Device::Color).attached = options->attached[1];
  server.setSharedFrames(options->sharedFrames);
  ControlCommands commands(server);
  // The handler keeps a reference to commands, so it may be called only while that object lives.
  server.setCommandHandler(
      [&commands](ClientSession& s, const std::vector<std::string>& args) { commands.run(s, args); });
  std::unique_ptr<SnapshotDirectory> snapshots;
  // Created only when asked for; from here on it follows the server's signal by itself.
  if (!options->snapshotDir.empty()) snapshots = std::make_unique<SnapshotDirectory>(server, options->snapshotDir);
  TerminationSignals termination;

  std::unique_ptr<WebServer> web;
  if (options->web) {
    // Beside the socket: the runtime directory of this user's session.
    const auto token = web_token::load(server.socketPath() + ".web-token", error);
    if (!token) return fail(error);
    // Stays empty without HTTPS and is handed to the WebServer either way. With HTTPS a
    // certificate that cannot be loaded ends the start; there is no falling back to plain HTTP.
    std::optional<QSslConfiguration> tls;
    if (options->webHttps) {
      QString tlsError;
      tls = web_certificate::load(web_certificate::directory(), QNetworkInterface::allAddresses(), tlsError);
      if (!tls) return fail(tlsError.toStdString());
    }
    web = std::make_unique<WebServer>(server, QString::fromStdString(*token), tls);
    QString webError;
    if (!web->listen(options->web->address, options->web->port, webError)) return fail(webError.toStdString());
    // Set only once listen() has succeeded, so the commands do not get addresses of a web view
    // that failed to start.
    commands.setWebView(web->addresses().urls(), web->addresses().fingerprint());
  }

  std::unique_ptr<EmulatorWindow> window;
  if (!options->headless) {
    window = std::make_unique<EmulatorWindow>(server, *options);
    // The callback reads the window through this pointer, so it must be withdrawn before the
    // window is destroyed. It is not set in a headless run.
    commands.setWindowStatus([&window] { return window->geometry(); });
    if (web) window->showWebCode(web->addresses().networkUrl());
    window->show();
  }
  std::fprintf(stderr, "lcd-emulator: listening on %s\n", server.socketPath().c_str());
  if (web) {
    for (const QString& url : web->addresses().urls())
      std::fprintf(stderr, "lcd-emulator: web view at %s\n", url.toLocal8Bit().constData());
    if (!web->addresses().fingerprint().isEmpty())
      std::fprintf(stderr, "lcd-emulator: web view certificate SHA-256 fingerprint %s\n",
                   web->addresses().fingerprint().toLatin1().constData());
    const QString network = web->addresses().networkUrl();
    // When the address cannot be encoded the picture is just left out; the addresses printed above
    // still serve.
    if (const auto code = QrCode::encode(network.toStdString())) {
      std::fprintf(stderr, "lcd-emulator: scan this code to open %s on a phone or tablet:\n",
                   network.toLocal8Bit().constData());
      // Tells the drawing whether stderr is a terminal, since it may be redirected to a file or a
      // log.
      std::fputs(code->halfBlocks(::isatty(STDERR_FILENO) == 1).c_str(), stderr);
    }
  }
  const int status = app->exec();
  // The window is destroyed before commands, being declared later, so the callback is dropped here
  // while its pointer is still good.
  commands.setWindowStatus(nullptr);
  return status;
}
