#include "EmulatorWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SoftButtons.h"

using lcd_protocol::Device;

EmulatorWindow::EmulatorWindow(EmulatorServer& server, const EmulatorOptions& options, QWidget* parent)
    : QMainWindow(parent),
      server_(server),
      requestedScale_{options.monoScale, options.colorScale},
      panels_{},
      columns_(nullptr),
      status_(new QLabel(this)) {
  setWindowTitle(tr("LCD emulator"));
  setWindowFlag(Qt::WindowStaysOnTopHint, options.onTop);
  setWindowFlag(Qt::FramelessWindowHint, options.frameless);
  auto* central = new QWidget(this);
  columns_ = new QHBoxLayout(central);
  for (Device d : {Device::Mono, Device::Color}) {
    if (options.screenOnly && *options.screenOnly != d) continue;
    const std::size_t i = d == Device::Mono ? 0 : 1;
    panels_[i] = new DevicePanel(server, d, requestedScale_[i], central);
    auto* column = new QVBoxLayout;
    column->addWidget(panels_[i], 0, Qt::AlignTop);
    column->addStretch();
    columns_->addLayout(column);
  }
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
  // A move to a screen of another size or scale needs other factors.
  winId();
  connect(windowHandle(), &QWindow::screenChanged, this, &EmulatorWindow::fitToScreen);
}

void EmulatorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The layouts follow their widgets' sizes only once these are shown, and
  // the window is not on the screen yet.
  if (!event->spontaneous()) fitToScreen();
}

bool EmulatorWindow::fits(const QSize& room) {
  // New sizes travel up the layouts as posted events, one level at a time
  // (screen, panel, central widget, window); have them now.
  for (int level = 0; level < 4; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QSize need = sizeHint();
  return need.width() <= room.width() && need.height() <= room.height();
}

void EmulatorWindow::fitToScreen() {
  const QScreen* screen = this->screen();
  const double ratio = screen->devicePixelRatio();
  // The window manager's frame, once the window has one; before that, room
  // for a title bar unless the window goes without.
  const bool framed = frameGeometry().size() != QWidget::geometry().size();
  const QSize titleBar = windowFlags().testFlag(Qt::FramelessWindowHint) ? QSize(0, 0) : QSize(0, 32);
  const QSize frame = framed ? frameGeometry().size() - QWidget::geometry().size() : titleBar;
  const QSize room = screen->availableGeometry().size() - frame;
  std::array<int, 2> wanted;
  for (std::size_t i = 0; i < 2; ++i)
    wanted[i] = std::max(1, static_cast<int>(std::lround(requestedScale_[i] * ratio)));
  // A screen not shown keeps factor 1, so that it does not count.
  for (std::size_t i = 0; i < 2; ++i)
    if (!panels_[i]) wanted[i] = 1;
  // Every pair of factors up to the wanted ones, the least shrunk first: the
  // first that fits is the largest picture in proportion to the request.
  std::vector<std::array<int, 2>> candidates;
  for (int m = wanted[0]; m >= 1; --m)
    for (int c = wanted[1]; c >= 1; --c) candidates.push_back({m, c});
  auto share = [&wanted](const std::array<int, 2>& s) {
    return std::pair{std::min(double(s[0]) / wanted[0], double(s[1]) / wanted[1]), s[0] + s[1]};
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&share](const auto& a, const auto& b) { return share(a) > share(b); });
  if (webCode_) webCode_->setFixedSize(webCode_->sizeHint());
  for (const auto& scale : candidates) {
    for (std::size_t i = 0; i < 2; ++i)
      if (panels_[i]) panels_[i]->setPhysicalScale(scale[i]);
    if (fits(room)) break;
  }
  resize(sizeHint());
}

void EmulatorWindow::showWebCode(const QString& url) {
  const auto code = QrCode::encode(url.toStdString());
  if (!code || webCode_) return;
  auto* box = new QGroupBox(tr("Web view"), centralWidget());
  auto* layout = new QVBoxLayout(box);
  webCode_ = new WebCodeView(*code, url, box);
  layout->addWidget(webCode_, 0, Qt::AlignHCenter);
  auto* hint = new QLabel(tr("Scan to open the screens\non a phone or tablet"), box);
  hint->setAlignment(Qt::AlignHCenter);
  layout->addWidget(hint);
  // The monochrome screen leaves room under it beside the taller colour
  // one; a window of one screen takes a column more.
  if (panels_[0] && panels_[1]) {
    static_cast<QVBoxLayout*>(columns_->itemAt(0)->layout())->insertWidget(1, box, 0, Qt::AlignTop);
  } else {
    auto* column = new QVBoxLayout;
    column->addWidget(box, 0, Qt::AlignTop);
    column->addStretch();
    columns_->addLayout(column);
  }
  if (isVisible()) fitToScreen();
}

QJsonObject EmulatorWindow::geometry() const {
  QJsonObject o;
  for (const DevicePanel* p : panels_)
    if (p) o[p->device() == Device::Mono ? "mono" : "color"] = p->geometry();
  auto rect = [](const QRect& r) {
    return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
  };
  // The whole window with its frame, and the part of the screen it may use.
  o["frame"] = rect(frameGeometry());
  o["available"] = rect(screen()->availableGeometry());
  if (webCode_) {
    const QPoint topLeft = webCode_->mapToGlobal(QPoint(0, 0));
    o["webCode"] = QJsonObject{{"x", topLeft.x()},
                               {"y", topLeft.y()},
                               {"width", webCode_->width()},
                               {"height", webCode_->height()},
                               {"module", webCode_->physicalModule()},
                               {"url", webCode_->url()}};
  }
  o["onTop"] = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  o["frameless"] = windowFlags().testFlag(Qt::FramelessWindowHint);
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
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Save Screenshot"), "lcd-emulator.png", tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  if (!centralWidget()->grab().save(path, "PNG"))
    QMessageBox::warning(this, tr("Save Screenshot"), tr("Cannot write %1.").arg(path));
}

void EmulatorWindow::keyPressEvent(QKeyEvent* event) {
  auto button = soft_buttons::forKey(event->key());
  if (!button) return QMainWindow::keyPressEvent(event);
  // A held key repeats in the desktop; the button stays down instead.
  if (!event->isAutoRepeat()) server_.press(button->first, button->second);
}

void EmulatorWindow::keyReleaseEvent(QKeyEvent* event) {
  auto button = soft_buttons::forKey(event->key());
  if (!button) return QMainWindow::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) server_.release(button->first, button->second);
}
