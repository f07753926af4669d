/*
 * Loads a certificate and its key from a directory, or makes a new pair there, and wraps them in a
 * TLS configuration. load() tries the kept files first; if the key file is not private, or a file
 * does not open or parse, it makes a pair in memory, writes both files and configures from the
 * same bytes. OpenSSL makes the pair and Qt reads it back as PEM, so kept and new pairs both go
 * through configure().
 */
#include "WebCertificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

namespace web_certificate {
namespace {

// Ten times 365 days, leap days not counted: 315,360,000 seconds.
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

// The free function is part of the type, so the many early returns below release what OpenSSL
// allocated.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

QByteArray pemOf(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // The BIO still owns the memory behind data, so the bytes are copied before it is freed.
  return QByteArray(data, static_cast<qsizetype>(size));
}

// A fresh key and the certificate that it signs itself, both PEM.
bool make(const QList<QHostAddress>& addresses, QByteArray& certPem, QByteArray& keyPem) {
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  Owned<X509, X509_free> cert(X509_new());
  if (!key || !cert) return false;
  // Every certificate made here has the same issuer name; a random serial tells a new one from the
  // one before.
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) return false;
  serial[0] &= 0x7f;  // a positive number
  Owned<BIGNUM, BN_free> number(BN_bin2bn(serial, sizeof serial, nullptr));
  // The field counts from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(cert.get(), 2);
  BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get()));
  // Valid from an hour ago, so that a device whose clock runs a little behind accepts it at once.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("lcd-emulator web view"),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  // Clients match the address they opened against this list. Loopback is in it from the start, so
  // the loop skips it.
  QStringList names = {"DNS:localhost", "IP:127.0.0.1", "IP:::1"};
  for (const QHostAddress& a : addresses)
    if (!a.isLoopback() && !a.isLinkLocal()) names << "IP:" + a.toString();
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, names.join(',').toLatin1()},
                            {NID_basic_constraints, QByteArray("critical,CA:FALSE")},
                            {NID_ext_key_usage, QByteArray("serverAuth")}}) {
    Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData()));
    // X509_add_ext adds a copy, so ext still frees its own.
    if (!ext || X509_add_ext(cert.get(), ext.get(), -1) != 1) return false;
  }
  // The signature covers all that was set above, so any change to the certificate has to come
  // before it.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
  Owned<BIO, BIO_free_all> certBio(BIO_new(BIO_s_mem()));
  Owned<BIO, BIO_free_all> keyBio(BIO_new(BIO_s_mem()));
  if (PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return false;
  certPem = pemOf(certBio.get());
  keyPem = pemOf(keyBio.get());
  return true;
}

// Written under a private name (0600) and renamed into place.
bool keep(const QString& path, const QByteArray& bytes, QString& error) {
  // The temporary file lies beside its target, so that rename stays within one file system and
  // replaces the old file in one step.
  QByteArray temp = QFile::encodeName(path + ".XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  bool ok = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
  const int writeErrno = errno;
  // Closed even after a failed write, and a close that fails counts as a failure too.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) {
    error = QString("cannot write %1: %2").arg(path, std::strerror(fd >= 0 ? errno : writeErrno));
    // Removed after the message is built, because unlink may change errno.
    if (fd >= 0) ::unlink(temp.constData());
  }
  return ok;
}

// A key file is taken only where it is this user's, regular and private.
bool privateFile(const QString& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link fails S_ISREG. Any right for group or others
  // refuses the file: 0600 and 0400 pass, 0640 does not.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::optional<QSslConfiguration> configure(const QByteArray& certPem, const QByteArray& keyPem) {
  const QList<QSslCertificate> certs = QSslCertificate::fromData(certPem, QSsl::Pem);
  const QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
  if (certs.isEmpty() || key.isNull() || certs.front().isNull()) return std::nullopt;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(certs.front());
  tls.setPrivateKey(key);
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  // Clients are not asked for a certificate of their own.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}

}  // namespace

QString directory() {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  // A relative or unset value falls back to the home directory.
  const QString base = config.startsWith('/') ? QString::fromLocal8Bit(config) : QDir::homePath() + "/.config";
  return base + "/lcd-emulator";
}

std::optional<QSslConfiguration> load(const QString& dir, const QList<QHostAddress>& addresses, QString& error) {
  const QString certPath = dir + "/web-certificate.pem";
  const QString keyPath = dir + "/web-key.pem";
  // A kept pair is used as it is; the addresses matter only when a new one is made. A new pair has
  // another fingerprint, so browsers ask again.
  if (privateFile(keyPath)) {
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly))
      if (auto tls = configure(certFile.readAll(), keyFile.readAll())) return tls;
  }
  // The mode is set on a folder that existed before as well.
  if (!QDir().mkpath(dir) || ::chmod(QFile::encodeName(dir).constData(), 0700) != 0) {
    error = QString("cannot make %1: %2").arg(dir, std::strerror(errno));
    return std::nullopt;
  }
  QByteArray certPem;
  QByteArray keyPem;
  if (!make(addresses, certPem, keyPem)) {
    error = "cannot make the web view's certificate";
    return std::nullopt;
  }
  // The key first: a certificate without its key is made anew next time.
  if (!keep(keyPath, keyPem, error) || !keep(certPath, certPem, error)) return std::nullopt;
  auto tls = configure(certPem, keyPem);
  if (!tls) error = "cannot use the web view's certificate";
  return tls;
}

QString fingerprint(const QSslConfiguration& tls) {
  const QByteArray digest = tls.localCertificate().digest(QCryptographicHash::Sha256);
  // Bytes 0x0a 0xff come out as "0A:FF".
  return QString::fromLatin1(digest.toHex(':').toUpper());
}

}  // namespace web_certificate
