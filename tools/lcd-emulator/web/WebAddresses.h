#pragma once
// The URLs that reach the web view, each with the access token: one for the
// address it listens on, or, where it listens on every address, one for
// each address of this machine's interfaces (loopback first). The emulator
// prints them at start; whatever else shows them takes them from here.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

class WebAddresses {
public:
  WebAddresses() = default;
  // `interfaces` are the machine's addresses, used where `bound` is a
  // wildcard.
  WebAddresses(const QString& scheme, const QHostAddress& bound, quint16 port, const QString& token,
               const QList<QHostAddress>& interfaces);

  const QStringList& urls() const { return urls_; }
  // The one to open on another device (the QR code's): the first that is not
  // loopback, else the loopback one, for a view that listens there alone.
  const QString& networkUrl() const { return networkUrl_; }
  // SHA-256 of the certificate, "AB:CD:...", where the view is served over
  // HTTPS; empty otherwise.
  const QString& fingerprint() const { return fingerprint_; }
  void setFingerprint(const QString& fingerprint) { fingerprint_ = fingerprint; }

private:
  QStringList urls_;
  QString networkUrl_;
  QString fingerprint_;
};
