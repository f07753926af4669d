/*
 * Decides the answer to a parsed request head and turns responses into bytes. answer() checks the
 * method, then the token, then either the WebSocket conditions for /ws or the table of built-in
 * files, and the first check that fails sets the status. A ViewerUpgrade carries no response, as
 * the caller hands the socket on instead. Nothing here touches the connection itself.
 */
#include "WebResponder.h"

#include <QFile>

#include <map>
#include <string>

#include "WebToken.h"

namespace {

struct BuiltIn {
  const char* resource;
  const char* type;
};

// Built at the first call and shared from then on. Paths must match exactly: "/mono/" is not
// found.
const std::map<std::string, BuiltIn>& builtInFiles() {
  // The page reads its path to know which screens to show.
  static const std::map<std::string, BuiltIn> files = {
      {"/", {":/web/index.html", "text/html; charset=utf-8"}},
      {"/mono", {":/web/index.html", "text/html; charset=utf-8"}},
      {"/color", {":/web/index.html", "text/html; charset=utf-8"}},
      {"/lcd.js", {":/web/lcd.js", "text/javascript; charset=utf-8"}},
      {"/lcd.css", {":/web/lcd.css", "text/css; charset=utf-8"}},
      {"/manifest.webmanifest", {":/web/manifest.webmanifest", "application/manifest+json"}},
      {"/icon-192.png", {":/web/icon-192.png", "image/png"}},
      {"/icon-512.png", {":/web/icon-512.png", "image/png"}},
  };
  return files;
}

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // A status newly used in answer() or RequestHead::parse needs its phrase above, or it goes out
    // as "Error".
    default: return "Error";
  }
}

HttpResponse text(int status, const QByteArray& body) {
  return HttpResponse{status, "text/plain; charset=utf-8", body + "\n", {}, false, {}};
}

}  // namespace

WebResponder::WebResponder(QString token, bool https, std::function<bool()> viewersFull)
    : token_(std::move(token)), https_(https), viewersFull_(std::move(viewersFull)) {}

// A wrong token in the query does not refuse the request yet: the cookie is tried next. fromQuery
// tells answer() whether to set the cookie.
bool WebResponder::tokenIn(const RequestHead& head, bool& fromQuery) const {
  const std::string token = token_.toStdString();
  fromQuery = false;
  if (auto given = head.queryValue("token"); given && web_token::matches(*given, token)) {
    fromQuery = true;
    return true;
  }
  auto cookie = head.cookie(kCookieName);
  return cookie && web_token::matches(*cookie, token);
}

bool WebResponder::sameOrigin(const RequestHead& head) const {
  const std::string* origin = head.field("origin");
  const std::string* host = head.field("host");
  return origin && host && !host->empty() && *origin == (https_ ? "https://" : "http://") + *host;
}

std::variant<HttpResponse, ViewerUpgrade> WebResponder::answer(const RequestHead& head) const {
  if (head.method != "GET" && head.method != "HEAD") {
    HttpResponse r = text(405, "Only GET and HEAD are served here.");
    r.allow = "GET, HEAD";
    return r;
  }
  bool fromQuery = false;
  // Comes before any look at the path, so that without the token an unknown path gets the same 403
  // as a known one.
  if (!tokenIn(head, fromQuery))
    return text(403, "This page needs the link with its token that lcd-emulator printed when it started.");
  if (head.path == "/ws") {
    if (!head.fieldHasToken("upgrade", "websocket") || !head.fieldHasToken("connection", "upgrade"))
      return text(400, "This address takes WebSocket connections only.");
    if (!sameOrigin(head)) return text(403, "A viewer must come from a page of this server.");
    // Asked last, once the request is otherwise acceptable. viewersFull_ must hold a function:
    // calling an empty one throws.
    if (viewersFull_()) return text(503, "Too many viewers are connected; close one and reload.");
    return ViewerUpgrade{};
  }
  const auto& files = builtInFiles();
  const auto it = files.find(head.path);
  if (it == files.end()) return text(404, "Not found.");
  QFile file(it->second.resource);
  file.open(QIODevice::ReadOnly);
  // A HEAD request reads the file too, because Content-Length is taken from the body that
  // serialize() then leaves out.
  HttpResponse r{200, it->second.type, file.readAll(), {}, head.method == "HEAD", {}};
  // A request let in by its cookie gets no new one, so the year counts from the last visit through
  // the link.
  if (fromQuery)
    r.setCookie = QByteArray(kCookieName) + "=" + token_.toLatin1() +
                  "; Path=/; Max-Age=" + QByteArray::number(kCookieSeconds) + "; HttpOnly; SameSite=Strict" +
                  (https_ ? "; Secure" : "");
  return r;
}

HttpResponse WebResponder::refusal(int status) {
  // 400 and 505 share the second text; the status line tells them apart.
  return text(status, status == 431 ? "The request's head is too large." : "The request could not be read.");
}

QByteArray WebResponder::serialize(const HttpResponse& r) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) + "\r\n";
  out += "Content-Type: " + r.contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
  out += "Cache-Control: no-store\r\n";
  out += "X-Content-Type-Options: nosniff\r\n";
  out += "Referrer-Policy: no-referrer\r\n";
  out += "X-Frame-Options: DENY\r\n";
  // The page's own script and style only; its socket goes back to where it
  // came from ('self' covers ws: and wss: of the same host).
  out += "Content-Security-Policy: default-src 'self'; frame-ancestors 'none'\r\n";
  // An empty value means that the field is left out, not sent empty.
  if (!r.setCookie.isEmpty()) out += "Set-Cookie: " + r.setCookie + "\r\n";
  if (!r.allow.isEmpty()) out += "Allow: " + r.allow + "\r\n";
  // Matches HttpExchange::respond, which disconnects after this one answer. The second line end
  // closes the head, so no field may be added after it.
  out += "Connection: close\r\n\r\n";
  if (!r.headOnly) out += r.body;
  return out;
}
