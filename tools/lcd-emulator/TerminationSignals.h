#pragma once
// SIGTERM, SIGINT and SIGHUP end the event loop normally, so the emulator
// removes its socket on the way out as it does when its window closes.

#include <QObject>

class TerminationSignals : public QObject {
  Q_OBJECT
public:
  explicit TerminationSignals(QObject* parent = nullptr);
};
