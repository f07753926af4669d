/*
 * Turns the command line into an EmulatorOptions value, or into an error text that a user can
 * read. Qt's parser splits the arguments, and parse() then checks them in a fixed order: syntax,
 * help and version, stray arguments, --autostart alone, then the options of a normal run and the
 * combinations that exclude each other. The first problem found ends the parse, so one error is
 * reported at a time. Small helpers check the device list, the scales and the web address, and
 * each fills in the error text itself.
 */
#include "EmulatorOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

#include "SoftButtons.h"

using lcd_protocol::Device;

namespace {

// Index 0 is mono and index 1 color, as in EmulatorOptions::attached. Names must match exactly, in
// lower case and without spaces around them.
bool parseDevices(const QString& list, std::array<bool, 2>& attached, std::string& error) {
  // Both start as off, because the list replaces the default and does not add to it: "color" alone
  // gives {false, true}. An empty list is accepted and attaches nothing; empty parts, as in
  // "mono,,color", are skipped, and a repeated name has no further effect.
  attached = {false, false};
  for (const QString& name : list.split(',', Qt::SkipEmptyParts)) {
    if (name == "mono")
      attached[0] = true;
    else if (name == "color")
      attached[1] = true;
    else {
      error = "unknown device '" + name.toStdString() + "' in --devices: use mono, color or both";
      return false;
    }
  }
  return true;
}

// The option's name is used only in the error text. On failure scale has been overwritten all the
// same, with 0 where the text is no number, so the caller must drop the result.
bool parseScale(const QString& text, const char* option, int& scale, std::string& error) {
  bool ok = false;
  scale = text.toInt(&ok);
  // Both ends are allowed: "1" and "8" pass, while "0", "9" and "2.5" are refused.
  if (ok && scale >= 1 && scale <= 8) return true;
  error = std::string(option) + " takes a whole factor from 1 to 8, not '" + text.toStdString() + "'";
  return false;
}

// PORT, ADDRESS:PORT, [IPV6]:PORT, or an address alone for the default port.
// Port 0 takes any free port.
bool parseWeb(const QString& text, EmulatorOptions::WebListen& web, std::string& error) {
  QString host = text;
  QString port;
  static const QRegularExpression portOnly("^[0-9]+$");
  // Digits alone are a port. This has to be tested first, or "8160" would be left as the host.
  if (portOnly.match(text).hasMatch()) {
    host.clear();
    port = text;
  } else if (text.startsWith('[')) {
    // For "[::1]:9000" the closing bracket is at index 4, so the host is "::1", the rest is
    // ":9000" and the port is "9000". With "[::1]" the rest is empty and the default port stays.
    const qsizetype close = text.indexOf(']');
    host = text.mid(1, close - 1);
    // "x" is a placeholder that cannot be parsed as an address. A missing bracket, or text after
    // the bracket that does not begin with a colon, sets the host to it, so that the address check
    // below fails and gives the common error.
    const QString rest = close < 0 ? "x" : text.mid(close + 1);
    if (rest.startsWith(':'))
      port = rest.mid(1);
    else if (!rest.isEmpty())
      host = "x";
  } else if (text.count(':') == 1) {
    host = text.section(':', 0, 0);
    port = text.section(':', 1);
  }
  bool ok = true;
  if (!port.isEmpty()) {
    const uint value = port.toUInt(&ok);
    // toUInt() accepts more than a port may be, so the value is limited to 65535 and the text to
    // plain digits, which rules out a sign as in "+80". For "70000" the cast below would wrap
    // around, but ok is false by then and the caller gives up the options.
    ok = ok && value <= 65535 && portOnly.match(port).hasMatch();
    web.port = static_cast<quint16>(value);
  }
  if (ok && !host.isEmpty()) {
    // QHostAddress parses numeric addresses and looks up no names, so this one name is translated
    // by hand, to the IPv4 loopback. Other host names are refused.
    if (host == "localhost") host = "127.0.0.1";
    ok = web.address.setAddress(host);
  }
  if (!ok) error = "--web takes [ADDRESS:]PORT or an address, not '" + text.toStdString() + "'";
  return ok;
}

// "  mono: 1=1 2=2 3=3 4=4", button=key, one line per device.
QString keyList() {
  QString out;
  for (Device d : {Device::Mono, Device::Color}) {
    QStringList pairs;
    for (const auto& b : soft_buttons::of(d))
      pairs << QString::fromStdString(b.name) + "=" + QString::fromLatin1(b.keyName);
    // The text ends in a line break for each device, which is why helpText() puts no further one
    // after it.
    out += QString("  %1: %2\n").arg(soft_buttons::nameOf(d), pairs.join(" "));
  }
  return out;
}

// Grouped by what the run does, every line within 80 columns, each
// description an order ("Show ...").
QString helpText() {
  // The placeholders %1 to %3 are filled by a single arg() call with three values, so a percent
  // sign inside a button or key name would not be taken for another placeholder. Defaults and
  // limits are written out here as text and have to be kept in step with parse(), parseScale() and
  // WebListen by hand.
  return QString(
             "Usage: lcd-emulator [--headless] [--devices LIST] [--snapshot-dir DIR]\n"
             "                    [--mono-scale N] [--color-scale N] [--no-shared-frames]\n"
             "                    [--web [ADDRESS:]PORT [--web-https]]\n"
             "                    [--screen mono|color] [--on-top] [--frameless]\n"
             "       lcd-emulator ctl COMMAND [ARGUMENT...]\n"
             "       lcd-emulator --autostart on|off\n"
             "       lcd-emulator --help | --version\n"
             "\n"
             "Show the two keyboard LCD screens, 160x43 monochrome and 320x240 colour, for\n"
             "the applets that use liblcd-virtual.so.\n"
             "\n"
             "Show the screens (in a window, or headless):\n"
             "  --headless          Run without a window; needs no display.\n"
             "  --devices LIST      Attach these devices at start: mono, color or both,\n"
             "                      comma-separated (default mono,color).\n"
             "  --snapshot-dir DIR  Keep DIR/mono.png and DIR/color.png up to date; a DIR\n"
             "                      that does not exist is made, open to you alone.\n"
             "  --mono-scale N      Draw each monochrome pixel as N by N pixels of the\n"
             "                      window, 1 to 8 (default 3).\n"
             "  --color-scale N     Draw each colour pixel as N by N pixels of the window,\n"
             "                      1 to 8 (default 2).\n"
             "  --screen DEVICE     Show only this screen, mono or color, with its buttons\n"
             "                      (for a second monitor); the other device stays as\n"
             "                      --devices says.\n"
             "  --on-top            Keep the window above other windows.\n"
             "  --frameless         Show the window without a title bar and frame.\n"
             "  --no-shared-frames  Take every frame through the socket, never from memory\n"
             "                      that an applet shares (to compare the two ways).\n"
             "\n"
             "Serve the screens to browsers (a tablet, a phone, a kiosk screen):\n"
             "  --web [ADDRESS:]PORT  Serve both screens and their buttons on PORT of\n"
             "                      ADDRESS (default 127.0.0.1); an address alone takes\n"
             "                      port 8160, port 0 any free port. The emulator prints\n"
             "                      each URL that reaches it, with its access token; / shows\n"
             "                      both screens, /mono and /color one, ?kiosk the screen\n"
             "                      alone on black, ?scale=N at a fixed scale. Under the\n"
             "                      URLs, and in the window, a QR code opens the view on\n"
             "                      a phone or tablet.\n"
             "  --web-https         Serve the web view over HTTPS, with a certificate made at\n"
             "                      the first start and kept in ~/.config/lcd-emulator; the\n"
             "                      emulator prints its SHA-256 fingerprint.\n"
             "\n"
             "Drive a running emulator (lcd-emulator ctl COMMAND):\n"
             "  press DEVICE BUTTON       Press a button and hold it down.\n"
             "  release DEVICE BUTTON     Release a button.\n"
             "  tap DEVICE BUTTON         Press a button and release it.\n"
             "  plug DEVICE               Attach a device.\n"
             "  unplug DEVICE             Detach a device.\n"
             "  snapshot DEVICE FILE.png  Write the frame shown now.\n"
             "  status                    Print the clients and devices as JSON.\n"
             "  url                       Print the web view's URLs again.\n"
             "  quit                      End the emulator.\n"
             "DEVICE is mono or color; BUTTON is one of %1 for mono (from the left),\n"
             "and one of %2 for color.\n"
             "\n"
             "Start at every login:\n"
             "  --autostart on|off  Start the emulator, with its window and the web view on\n"
             "                      127.0.0.1:8160, when you log in to the desktop (on),\n"
             "                      or not (off), and exit.\n"
             "\n"
             "Other:\n"
             "  -h, --help          Show this help and exit.\n"
             "  -v, --version       Show the version and exit.\n"
             "\n"
             "Every press lasts at least 40 ms and so does the gap after every release,\n"
             "however short the click or the tap, so that an applet reading the buttons\n"
             "once a tick (30 ms) sees each press; button commands are answered once the\n"
             "change is made.\n"
             "\n"
             "Keys in the window, BUTTON=KEY (held as long as the key is down; Enter works\n"
             "as Return):\n"
             "%3"
             "\n"
             "The socket is $LCD_EMULATOR_SOCKET, else $XDG_RUNTIME_DIR/lcd-emulator/socket,\n"
             "else /tmp/lcd-emulator-UID/socket.\n"
             "The window may draw the screens smaller than --mono-scale and --color-scale\n"
             "ask, so that it fits the screen; each device pixel stays a whole block of\n"
             "physical pixels.\n"
             "SIGTERM, SIGINT and SIGHUP end the emulator as closing its window does: it\n"
             "removes its socket and exits with status 0. A usage error exits with\n"
             "status 2, any other failure with status 1.\n")
      .arg(QString::fromStdString(soft_buttons::namesOf(Device::Mono)),
           QString::fromStdString(soft_buttons::namesOf(Device::Color)), keyList());
}

// The parser's complaint in this program's words: an unknown option as the
// user spelt it, the rest as the parser says it, without its capital and
// full stop.
std::string parserError(const QCommandLineParser& parser, const QStringList& arguments) {
  // Qt reports unknown names without dashes or value. For "--colour=3" it gives "colour"; the loop
  // finds the argument whose part before the equals sign is "--colour" and quotes that.
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().front();
    // The first argument is the program's own name and is skipped.
    for (const QString& argument : arguments.mid(1))
      if (argument.section('=', 0, 0) == "--" + name || argument.section('=', 0, 0) == "-" + name)
        return "unrecognized option '" + argument.section('=', 0, 0).toStdString() + "'";
    // Reached when no argument matches as a whole, for example when short options are bundled: in
    // "-hx" the unknown name is "x", and neither "-x" nor "--x" was typed.
    return "unrecognized option '" + name.toStdString() + "'";
  }
  // What remains is a complaint such as a missing value. The text is put in the form of the other
  // errors, which start in lower case and have no full stop; the test for empty text guards the
  // access to its first character.
  QString text = parser.errorText();
  if (text.endsWith('.')) text.chop(1);
  if (!text.isEmpty()) text[0] = text[0].toLower();
  return text.toStdString();
}

}  // namespace

// An empty result has two meanings: with exitNow set the request was answered and there is no
// error, otherwise error holds the reason.
std::optional<EmulatorOptions> EmulatorOptions::parse(const QStringList& arguments, std::string& error, bool& exitNow) {
  QCommandLineParser parser;
  // The descriptions are empty because the help comes from helpText(), not from Qt.
  const QCommandLineOption help({"h", "help"}, "");
  const QCommandLineOption version({"v", "version"}, "");
  const QCommandLineOption headless("headless", "");
  // The defaults are strings so that they pass through the same checks as typed values. They
  // repeat the member initializers of EmulatorOptions, which alone apply when --autostart returns
  // early, so the two should be changed together.
  const QCommandLineOption devices("devices", "", "LIST", "mono,color");
  const QCommandLineOption snapshots("snapshot-dir", "", "DIR");
  const QCommandLineOption monoScale("mono-scale", "", "N", "3");
  const QCommandLineOption colorScale("color-scale", "", "N", "2");
  const QCommandLineOption autostart("autostart", "", "on|off");
  const QCommandLineOption web("web", "", "[ADDRESS:]PORT");
  const QCommandLineOption webHttps("web-https", "");
  const QCommandLineOption screen("screen", "", "mono|color");
  const QCommandLineOption onTop("on-top", "");
  const QCommandLineOption frameless("frameless", "");
  const QCommandLineOption noSharedFrames("no-shared-frames", "");
  // An option declared above but left out of this list would be rejected as unknown.
  for (const auto* o : {&help, &version, &headless, &devices, &snapshots, &monoScale, &colorScale, &autostart, &web,
                        &webHttps, &screen, &onTop, &frameless, &noSharedFrames})
    parser.addOption(*o);

  if (!parser.parse(arguments)) {
    error = parserError(parser, arguments);
    return std::nullopt;
  }
  // Answered before the values are checked, so "--help --mono-scale 99" still prints the help. An
  // unknown option or a missing value has already failed above. Help wins when both are given.
  if (parser.isSet(help) || parser.isSet(version)) {
    const QString text = parser.isSet(help) ? helpText() : QString("lcd-emulator 0.1.0\n");
    std::fputs(text.toLocal8Bit().constData(), stdout);
    exitNow = true;
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) {
    error = "unexpected argument '" + parser.positionalArguments().front().toStdString() + "'";
    return std::nullopt;
  }
  EmulatorOptions o;
  if (parser.isSet(autostart)) {
    const QString value = parser.value(autostart);
    if (value != "on" && value != "off") {
      error = "--autostart takes on or off, not '" + value.toStdString() + "'";
      return std::nullopt;
    }
    // optionNames() holds an entry for each option found, repeats included, so the size is 1 only
    // when --autostart stands alone and once.
    if (parser.optionNames().size() > 1) {
      error = "--autostart takes no other option";
      return std::nullopt;
    }
    o.autostart = value == "on";
    // The remaining members keep their defaults; a set autostart tells the caller that this is not
    // a normal run.
    return o;
  }
  o.headless = parser.isSet(headless);
  if (parser.isSet(screen)) {
    o.screenOnly = soft_buttons::deviceNamed(parser.value(screen).toStdString());
    if (!o.screenOnly) {
      error = "--screen takes mono or color, not '" + parser.value(screen).toStdString() + "'";
      return std::nullopt;
    }
  }
  o.onTop = parser.isSet(onTop);
  o.frameless = parser.isSet(frameless);
  o.sharedFrames = !parser.isSet(noSharedFrames);
  // Refused rather than ignored, so that the user learns that these options have no effect without
  // a window. It comes after all four have been read.
  if (o.headless && (o.screenOnly || o.onTop || o.frameless)) {
    error = "--screen, --on-top and --frameless shape the window, and --headless has none";
    return std::nullopt;
  }
  if (!parseDevices(parser.value(devices), o.attached, error)) return std::nullopt;
  if (!parseScale(parser.value(monoScale), "--mono-scale", o.monoScale, error)) return std::nullopt;
  if (!parseScale(parser.value(colorScale), "--color-scale", o.colorScale, error)) return std::nullopt;
  if (parser.isSet(web)) {
    // Moved in, not emplaced: clang (and so clang-tidy) finds the nested
    // struct with member initializers not default-constructible there.
    o.web = EmulatorOptions::WebListen{};
    // Starts from the defaults of WebListen, which parseWeb() replaces only where the text names a
    // port or an address.
    if (!parseWeb(parser.value(web), *o.web, error)) return std::nullopt;
  }
  o.webHttps = parser.isSet(webHttps);
  // Must follow the reading of --web, since o.web being empty is what shows that no web view was
  // asked for.
  if (o.webHttps && !o.web) {
    error = "--web-https needs --web";
    return std::nullopt;
  }
  if (parser.isSet(snapshots)) {
    // An empty snapshotDir is also the default, so an empty name given by the user could not be
    // told from the option being absent.
    if (parser.value(snapshots).isEmpty()) {
      error = "the --snapshot-dir name is empty";
      return std::nullopt;
    }
    // A relative name is resolved against the working directory of this moment: "shots" given in
    // /tmp becomes "/tmp/shots".
    o.snapshotDir = QFileInfo(parser.value(snapshots)).absoluteFilePath().toStdString();
  }
  return o;
}
