#include "WebAddresses.h"

#include <algorithm>

namespace {

bool isWildcard(const QHostAddress& a) {
  return a == QHostAddress::Any || a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6;
}

// Which of the machine's addresses a socket bound to `bound` answers on.
// Link-local IPv6 addresses need a zone that a URL typed on a phone does not
// carry, so they are left out.
QList<QHostAddress> reachable(const QHostAddress& bound, const QList<QHostAddress>& interfaces) {
  if (!isWildcard(bound)) return {bound};
  // Any is dual-stack; AnyIPv6 alone takes IPv6 only.
  const bool v4 = bound != QHostAddress::AnyIPv6;
  const bool v6 = bound != QHostAddress::AnyIPv4;
  QList<QHostAddress> out;
  for (const QHostAddress& a : interfaces) {
    const bool isV4 = a.protocol() == QAbstractSocket::IPv4Protocol;
    if ((isV4 && !v4) || (!isV4 && (!v6 || a.isLinkLocal()))) continue;
    out << a;
  }
  std::stable_partition(out.begin(), out.end(), [](const QHostAddress& a) { return a.isLoopback(); });
  return out;
}

}  // namespace

WebAddresses::WebAddresses(const QString& scheme, const QHostAddress& bound, quint16 port, const QString& token,
                           const QList<QHostAddress>& interfaces) {
  for (const QHostAddress& a : reachable(bound, interfaces)) {
    const QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
    urls_ << QString("%1://%2:%3/?token=%4").arg(scheme, host).arg(port).arg(token);
    if (networkUrl_.isEmpty() && !a.isLoopback()) networkUrl_ = urls_.back();
  }
  if (networkUrl_.isEmpty() && !urls_.isEmpty()) networkUrl_ = urls_.front();
}
