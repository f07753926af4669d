#include "EmulatorWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStringList>

#include "lcd/device/service_abi.h"

using lcd_protocol::Device;

EmulatorWindow::EmulatorWindow(EmulatorServer& server, int monoScale, int colorScale, QWidget* parent)
    : QMainWindow(parent), server_(server), status_(new QLabel(this)) {
  setWindowTitle(tr("LCD emulator"));
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  panels_ = {new DevicePanel(server, Device::Mono, monoScale, central),
             new DevicePanel(server, Device::Color, colorScale, central)};
  for (DevicePanel* p : panels_) layout->addWidget(p, 0, Qt::AlignTop);
  setCentralWidget(central);
  statusBar()->addWidget(status_, 1);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("Save &Screenshot..."), QKeySequence::Save, this, &EmulatorWindow::saveScreenshot);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  setFocusPolicy(Qt::StrongFocus);
  connect(&server_, &EmulatorServer::clientsChanged, this, &EmulatorWindow::updateStatus);
  connect(&statusTimer_, &QTimer::timeout, this, &EmulatorWindow::updateStatus);
  statusTimer_.start(1000);
  updateStatus();
}

QJsonObject EmulatorWindow::geometry() const {
  QJsonObject o;
  for (const DevicePanel* p : panels_) o[p->device() == Device::Mono ? "mono" : "color"] = p->geometry();
  return o;
}

void EmulatorWindow::updateStatus() {
  QStringList applets;
  for (const ClientSession* s : server_.applets()) {
    const QString name = QString::fromStdString(s->name());
    applets << (s->latestPriority() < 0 ? name : tr("%1 (priority %2)").arg(name).arg(s->latestPriority()));
  }
  const QString who = applets.isEmpty() ? tr("no applet connected") : tr("applets: %1").arg(applets.join(", "));
  status_->setText(tr("%1  |  mono %2 fps  |  color %3 fps")
                       .arg(who)
                       .arg(server_.device(Device::Mono).framesPerSecond())
                       .arg(server_.device(Device::Color).framesPerSecond()));
}

void EmulatorWindow::saveScreenshot() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Save Screenshot"), "lcd-emulator.png",
                                                    tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  if (!centralWidget()->grab().save(path, "PNG"))
    QMessageBox::warning(this, tr("Save Screenshot"), tr("Cannot write %1.").arg(path));
}

std::optional<std::pair<Device, std::uint32_t>> EmulatorWindow::buttonForKey(int key) {
  switch (key) {
    case Qt::Key_1: return std::pair{Device::Mono, std::uint32_t{SoftButtonMono0}};
    case Qt::Key_2: return std::pair{Device::Mono, std::uint32_t{SoftButtonMono1}};
    case Qt::Key_3: return std::pair{Device::Mono, std::uint32_t{SoftButtonMono2}};
    case Qt::Key_4: return std::pair{Device::Mono, std::uint32_t{SoftButtonMono3}};
    case Qt::Key_Left: return std::pair{Device::Color, std::uint32_t{SoftButtonColor0}};
    case Qt::Key_Right: return std::pair{Device::Color, std::uint32_t{SoftButtonColor1}};
    case Qt::Key_Return:
    case Qt::Key_Enter: return std::pair{Device::Color, std::uint32_t{SoftButtonColor2}};
    case Qt::Key_Backspace: return std::pair{Device::Color, std::uint32_t{SoftButtonColor3}};
    case Qt::Key_Up: return std::pair{Device::Color, std::uint32_t{SoftButtonColor4}};
    case Qt::Key_Down: return std::pair{Device::Color, std::uint32_t{SoftButtonColor5}};
    case Qt::Key_M: return std::pair{Device::Color, std::uint32_t{SoftButtonColor6}};
    default: return std::nullopt;
  }
}

void EmulatorWindow::keyPressEvent(QKeyEvent* event) {
  auto button = buttonForKey(event->key());
  if (!button) return QMainWindow::keyPressEvent(event);
  // A held key repeats in the desktop; the button stays down instead.
  if (!event->isAutoRepeat()) server_.press(button->first, button->second);
}

void EmulatorWindow::keyReleaseEvent(QKeyEvent* event) {
  auto button = buttonForKey(event->key());
  if (!button) return QMainWindow::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) server_.release(button->first, button->second);
}
