/*
 * Turns the command line into an EmulatorOptions value, or into a message that explains why it
 * can't. parse() lets Qt split the arguments, answers help and version, rejects stray words, and
 * then checks the values one by one with the helpers above it; the first bad one ends it. The
 * helpers write to their output even when they fail, and parse() then drops the half-filled
 * options.
 */
#include "EmulatorOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

#include "SoftButtons.h"

using lcd_protocol::Device;

namespace {

// The list replaces the default as a whole: "color" gives {false, true}, and an empty list leaves
// both devices off without an error. Names are compared exactly, so "mono, color" fails at "
// color". Index 0 is mono and 1 is color.
bool parseDevices(const QString& list, std::array<bool, 2>& attached, std::string& error) {
  attached = {false, false};
  for (const QString& name : list.split(',', Qt::SkipEmptyParts)) {
    if (name == "mono") attached[0] = true;
    else if (name == "color") attached[1] = true;
    else {
      error = "unknown device \"" + name.toStdString() + "\" in --devices: use mono, color or both";
      return false;
    }
  }
  return true;
}

// "2.5" and "x" fail in toInt(), while 0 and 9 convert and are turned away by the range. `option`
// only serves the message.
bool parseScale(const QString& text, const char* option, int& scale, std::string& error) {
  bool ok = false;
  scale = text.toInt(&ok);
  if (ok && scale >= 1 && scale <= 8) return true;
  error = std::string(option) + " takes a whole factor from 1 to 8, not \"" + text.toStdString() + "\"";
  return false;
}

// "  mono: 1=1 2=2 3=3 4=4", button=key, one line per device.
QString keyList() {
  QString out;
  for (Device d : {Device::Mono, Device::Color}) {
    QStringList pairs;
    for (const auto& b : soft_buttons::of(d))
      pairs << QString::fromStdString(b.name) + "=" + QString::fromLatin1(b.keyName);
    // Both markers are filled in one arg() call, so a percent sign in a key name is not taken for
    // another marker.
    out += QString("  %1: %2\n").arg(soft_buttons::nameOf(d), pairs.join(" "));
  }
  return out;
}

}  // namespace

// Has three outcomes. A value means run; nothing with exitNow set means text was printed and there
// is no error; nothing with `error` filled means a bad command line. exitNow is only ever set to
// true here, so the caller must start it at false.
std::optional<EmulatorOptions> EmulatorOptions::parse(const QStringList& arguments, std::string& error,
                                                      bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Shows the two keyboard LCD screens, 160x43 monochrome and 320x240 colour, for the applets that use "
      "liblcd-virtual.so.\n`lcd-emulator ctl COMMAND...` drives a running emulator.");
  const QCommandLineOption help({"h", "help"}, "Show this help.");
  const QCommandLineOption headless("headless", "Run without a window; needs no display.");
  const QCommandLineOption devices("devices", "The devices attached at start (default mono,color).", "LIST",
                                   "mono,color");
  const QCommandLineOption snapshots("snapshot-dir", "Keep DIR/mono.png and DIR/color.png up to date.", "DIR");
  const QCommandLineOption monoScale("mono-scale", "Whole scale of the monochrome screen (default 3).", "N", "3");
  const QCommandLineOption colorScale("color-scale", "Whole scale of the colour screen (default 2).", "N", "2");
  parser.addOption(help);
  parser.addVersionOption();
  for (const auto* o : {&headless, &devices, &snapshots, &monoScale, &colorScale}) parser.addOption(*o);

  // parse() reports a bad option and returns, where QCommandLineParser::process() would print and
  // exit by itself.
  if (!parser.parse(arguments)) {
    error = parser.errorText().toStdString();
    return std::nullopt;
  }
  // Comes before the checks on values, so --help still works next to a bad --mono-scale. With both
  // given, help wins over the version.
  if (parser.isSet(help) || parser.isSet("version")) {
    QString text = "lcd-emulator 0.1.0\n";
    if (parser.isSet(help)) {
      // Qt writes this placeholder for the program's name when no application object exists yet.
      text = parser.helpText().replace("<executable_name>", "lcd-emulator");
      text += "\nlcd-emulator ctl COMMAND:\n"
              "  press DEVICE BUTTON, release DEVICE BUTTON\n"
              "  tap DEVICE BUTTON          press and release\n"
              "  plug DEVICE, unplug DEVICE\n"
              "  snapshot DEVICE FILE.png   the frame shown now\n"
              "  status                     clients and devices as JSON\n"
              "  quit\n"
              "DEVICE is mono or color; BUTTON is one of " + QString::fromStdString(soft_buttons::namesOf(Device::Mono)) +
              " for mono (from the left), and one of\n" + QString::fromStdString(soft_buttons::namesOf(Device::Color)) +
              " for color.\n"
              "Every press lasts at least 40 ms and so does the gap after every release, however short the\n"
              "click or the tap, so that an applet reading the buttons once a tick (30 ms) sees each press;\n"
              "button commands are answered once the change is made.\n"
              "\nKeys in the window, BUTTON=KEY (held as long as the key is down; Enter works as Return):\n" + keyList() +
              "\nThe socket is $LCD_EMULATOR_SOCKET, else $XDG_RUNTIME_DIR/lcd-emulator/socket, else\n"
              "/tmp/lcd-emulator-UID/socket.\n"
              "The window may draw the screens smaller than --mono-scale and --color-scale ask, so that it\n"
              "fits the screen; each device pixel stays a whole block of physical pixels.\n"
              "SIGTERM, SIGINT and SIGHUP end the emulator as closing its window does: it removes its\n"
              "socket and exits with status 0.\n";
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    exitNow = true;
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) {
    error = "unexpected argument \"" + parser.positionalArguments().front().toStdString() + "\"";
    return std::nullopt;
  }
  EmulatorOptions o;
  o.headless = parser.isSet(headless);
  if (!parseDevices(parser.value(devices), o.attached, error)) return std::nullopt;
  if (!parseScale(parser.value(monoScale), "--mono-scale", o.monoScale, error)) return std::nullopt;
  if (!parseScale(parser.value(colorScale), "--color-scale", o.colorScale, error)) return std::nullopt;
  if (parser.isSet(snapshots)) {
    const QFileInfo dir(parser.value(snapshots));
    if (!dir.isDir()) {
      error = "--snapshot-dir: " + dir.filePath().toStdString() + " is not a directory";
      return std::nullopt;
    }
    // Made absolute so that a later change of working directory does not move it.
    o.snapshotDir = dir.absoluteFilePath().toStdString();
  }
  return o;
}
