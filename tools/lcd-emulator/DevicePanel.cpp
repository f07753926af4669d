#include "DevicePanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "SoftButtons.h"

using lcd_protocol::Device;

namespace {

QJsonObject rectOf(const QWidget* w) {
  const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
  QJsonObject o;
  o["x"] = topLeft.x();
  o["y"] = topLeft.y();
  o["width"] = w->width();
  o["height"] = w->height();
  return o;
}

}  // namespace

DevicePanel::DevicePanel(EmulatorServer& server, Device device, int physicalScale, QWidget* parent)
    : QGroupBox(device == Device::Mono ? tr("Monochrome 160 x 43") : tr("Colour 320 x 240"), parent),
      server_(server),
      device_(device),
      screen_(new ScreenView(server.device(device), physicalScale, this)),
      attached_(new QCheckBox(tr("attached"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(screen_, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  for (const auto& b : soft_buttons::of(device)) {
    // Tool buttons are as narrow as their text allows (push buttons keep a
    // minimum width), so that small factors make a small window.
    auto* button = new QToolButton(this);
    button->setText(QString::fromStdString(b.name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QString::fromStdString(b.name));
    button->setToolTip(tr("Key: %1").arg(QString::fromLatin1(b.keyName)));
    const std::uint32_t bit = b.bit;
    connect(button, &QToolButton::pressed, this, [this, bit] {
      heldByMouse_ |= bit;
      server_.press(device_, bit);
    });
    connect(button, &QToolButton::released, this, [this, bit] {
      heldByMouse_ &= ~bit;
      server_.release(device_, bit);
    });
    row->addWidget(button);
    buttons_.emplace_back(button, bit);
  }
  layout->addLayout(row);
  attached_->setFocusPolicy(Qt::NoFocus);
  attached_->setChecked(server.device(device).attached);
  layout->addWidget(attached_);
  layout->addStretch();

  connect(attached_, &QCheckBox::toggled, this, [this](bool on) { server_.setAttached(device_, on); });
  connect(&server_, &EmulatorServer::attachedChanged, this, [this](Device d, bool on) {
    if (d == device_) attached_->setChecked(on);
  });
  connect(&server_, &EmulatorServer::screenChanged, this, [this](Device d, lcd_protocol::RowRun rows) {
    if (d == device_) screen_->refresh(rows);
  });
  connect(&server_, &EmulatorServer::buttonsChanged, this, [this](Device d, std::uint32_t word) {
    if (d == device_) showButtons(word);
  });
}

void DevicePanel::showButtons(std::uint32_t word) {
  // A button the mouse holds is the mouse's to show: were it let up here
  // while the press is still being held for its minimum, the mouse's release
  // would no longer count as one.
  for (auto& [button, bit] : buttons_)
    if (!(heldByMouse_ & bit)) button->setDown((word & bit) != 0);
}

QJsonObject DevicePanel::geometry() const {
  QJsonObject buttons;
  for (const auto& [button, bit] : buttons_) {
    QJsonObject b = rectOf(button);
    b["tooltip"] = button->toolTip();
    buttons[button->objectName()] = b;
  }
  QJsonObject o;
  o["screen"] = rectOf(screen_);
  // The factor in physical pixels, and the desktop's scale that relates
  // them to the logical positions above.
  o["scale"] = screen_->physicalScale();
  o["devicePixelRatio"] = screen_->devicePixelRatioF();
  o["buttons"] = buttons;
  return o;
}
