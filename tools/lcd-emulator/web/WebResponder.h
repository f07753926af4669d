#pragma once
// What the web view answers to one request head: one of the built-in files,
// a refusal, or the go-ahead for a viewer's WebSocket. Every request needs
// the access token, in the query (the printed link) or in the cookie that
// an answer to such a link sets; a WebSocket must come from a page that this
// server served (its Origin is this server's own scheme and host).
// Only the files compiled into the emulator exist: no path reaches the file
// system.

#include <QByteArray>
#include <QString>

#include <functional>
#include <variant>

#include "RequestHead.h"

struct HttpResponse {
  int status;
  QByteArray contentType;
  QByteArray body;
  QByteArray setCookie;   // empty when none is set
  bool headOnly = false;  // HEAD: the length of the body, without it
  QByteArray allow;       // for 405
};

struct ViewerUpgrade {};

class WebResponder {
public:
  static constexpr const char* kCookieName = "lcd_emulator_token";
  // A year: a home-screen app opens at a start URL without the token.
  static constexpr int kCookieSeconds = 365 * 24 * 3600;

  // `viewersFull` says whether another viewer would be one too many.
  WebResponder(QString token, bool https, std::function<bool()> viewersFull);

  std::variant<HttpResponse, ViewerUpgrade> answer(const RequestHead& head) const;
  // The answer to a head that could not be read.
  static HttpResponse refusal(int status);

  // The bytes of a response, head and body, that closes the connection.
  static QByteArray serialize(const HttpResponse& response);

private:
  bool tokenIn(const RequestHead& head, bool& fromQuery) const;
  bool sameOrigin(const RequestHead& head) const;

  QString token_;
  bool https_;
  std::function<bool()> viewersFull_;
};
