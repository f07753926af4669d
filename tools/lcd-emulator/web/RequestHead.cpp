/*
 * Turns the raw bytes of a request into method, path, query and a map of header fields, and looks
 * values up in them. parse finds the blank line first, then walks the lines once by shrinking a
 * view, and gives up at the first malformed part with the status set. The lookups scan the stored
 * text again at each call. Nothing is percent-decoded, so names and values are compared as they
 * were sent.
 */
#include "RequestHead.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned parameter matters: tolower is undefined for the negative values that bytes from
  // 0x80 up have where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A field name is an HTTP token; a value holds no control characters but tab.
bool isTokenChar(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isValueText(std::string_view s) {
  // Bytes from 0x80 up pass, so a value may hold non-ASCII text; a lone CR or LF does not.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); });
}

bool isTargetText(std::string_view s) {
  return !s.empty() && s.front() == '/' &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// Splits "a=1; b=2" or "kiosk&scale=3" at `separator` and finds `name`.
std::optional<std::string> findPair(std::string_view list, char separator, std::string_view name) {
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(separator), list.size());
    const std::string_view item = trim(list.substr(0, end));
    const std::size_t eq = item.find('=');
    // Without '=' eq is npos and the whole item is the name: in "kiosk&scale=3", "kiosk" gives an
    // empty value and "scale" gives "3". The first match wins.
    if (item.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : item.substr(eq + 1));
    // The last item has no separator after it, so end + 1 would run past the list without the
    // limit.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> RequestHead::endOf(std::string_view bytes) {
  const std::size_t at = bytes.find("\r\n\r\n");
  if (at == std::string_view::npos) return std::nullopt;
  return at + 4;
}

std::optional<RequestHead> RequestHead::parse(std::string_view bytes, int& status) {
  status = 400;
  const auto end = endOf(bytes);
  if (!end) {
    if (bytes.size() > kMaxBytes) status = 431;
    return std::nullopt;
  }
  if (*end > kMaxBytes) {
    status = 431;
    return std::nullopt;
  }
  // Keeping the last line's own "\r\n" means that a non-empty rest has a line end in it, so
  // nextLine never does its arithmetic on npos.
  std::string_view rest = bytes.substr(0, *end - 2);  // each line ends "\r\n"
  auto nextLine = [&rest]() {
    const std::size_t eol = rest.find("\r\n");
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol + 2);
    return line;
  };

  RequestHead head;
  const std::string_view requestLine = nextLine();
  const std::size_t sp1 = requestLine.find(' ');
  // With no first space the search starts at npos and finds nothing either. A third space would
  // end up in the version and fail there.
  const std::size_t sp2 = requestLine.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return std::nullopt;
  const std::string_view method = requestLine.substr(0, sp1);
  const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = requestLine.substr(sp2 + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), isTokenChar) || !isTargetText(target))
    return std::nullopt;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    // "HTTP/2.0" gets 505, while "FTP/1.0" is no HTTP at all and gets 400.
    status = version.starts_with("HTTP/") ? 505 : 400;
    return std::nullopt;
  }
  head.method = method;
  const std::size_t question = target.find('?');
  head.path = target.substr(0, question);
  if (question != std::string_view::npos) head.query = target.substr(question + 1);

  std::size_t count = 0;
  while (!rest.empty()) {
    const std::string_view line = nextLine();
    // Counts lines, not distinct names: the 65th is refused even if it repeats an earlier field.
    if (++count > kMaxFields) {
      status = 431;
      return std::nullopt;
    }
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trim(line.substr(colon + 1));
    // A space is no token character, so "Host : x" is refused, and so is a continuation line that
    // starts with a space.
    if (!std::all_of(name.begin(), name.end(), isTokenChar) || !isValueText(value)) return std::nullopt;
    const std::string key = lower(name);
    auto [it, fresh] = head.fields.try_emplace(key, value);
    // try_emplace leaves an existing value alone, so the new one is appended here: "a" then "b"
    // become "a, b".
    if (!fresh) it->second += (key == "cookie" ? "; " : ", ") + std::string(value);
  }
  return head;
}

const std::string* RequestHead::field(const std::string& lowerName) const {
  const auto it = fields.find(lowerName);
  // Points into the map, so it holds only as long as this head lives and its fields stay
  // unchanged.
  return it == fields.end() ? nullptr : &it->second;
}

std::optional<std::string> RequestHead::queryValue(std::string_view name) const { return findPair(query, '&', name); }

std::optional<std::string> RequestHead::cookie(std::string_view name) const {
  const std::string* header = field("cookie");
  return header ? findPair(*header, ';', name) : std::nullopt;
}

bool RequestHead::fieldHasToken(const std::string& lowerName, std::string_view token) const {
  const std::string* value = field(lowerName);
  if (!value) return false;
  std::string_view list = *value;
  const std::string wanted = lower(token);
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(','), list.size());
    // Whole items are compared: "keep-alive, Upgrade" holds "upgrade", but not "keep".
    if (lower(trim(list.substr(0, end))) == wanted) return true;
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return false;
}
