#pragma once
// The web view's own TLS certificate for HTTPS on a network: a self-signed
// certificate (an ECDSA P-256 key, for localhost, 127.0.0.1 and the
// machine's addresses when it is made) made at the first start that asks for
// it and kept in the user's config directory, the key private (0600) in a
// folder open to this user alone. A browser asks once whether to trust it;
// the fingerprint the emulator prints lets the user check that it is this one.

#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace web_certificate {

// $XDG_CONFIG_HOME/lcd-emulator (~/.config/lcd-emulator).
QString directory();
// The certificate and key kept in `dir`, made first where there are none;
// nothing, with `error` set, when they can be neither read nor made.
std::optional<QSslConfiguration> load(const QString& dir, const QList<QHostAddress>& addresses, QString& error);
// "AB:CD:..." of SHA-256 over the certificate.
QString fingerprint(const QSslConfiguration& tls);

}  // namespace web_certificate
