#pragma once
// The head of one HTTP/1.x request as the web view reads it: the request
// line and the header fields, parsed from bytes that a browser or anyone
// else on the network sent. Nothing here trusts its input: a head that is not
// well formed, too long or has too many fields is refused with the status to
// answer.

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct RequestHead {
  static constexpr std::size_t kMaxBytes = 8192;
  static constexpr std::size_t kMaxFields = 64;

  std::string method;
  std::string path;   // the target up to '?', as sent
  std::string query;  // after '?', without it
  // Field names in lower case; a repeated field keeps its values joined by
  // ", " as HTTP allows for lists (a Cookie header joins with "; ").
  std::map<std::string, std::string> fields;

  // Where the head ends in `bytes` (just past the blank line), if it does.
  static std::optional<std::size_t> endOf(std::string_view bytes);
  // The head in `bytes` (up to and including the blank line). On failure
  // `status` is the HTTP status to answer (400, 431, 505).
  static std::optional<RequestHead> parse(std::string_view bytes, int& status);

  const std::string* field(const std::string& lowerName) const;
  // One parameter of the query ("kiosk", "token=..."): its value, empty for
  // a bare name; nothing when it is absent.
  std::optional<std::string> queryValue(std::string_view name) const;
  // One cookie of the Cookie header.
  std::optional<std::string> cookie(std::string_view name) const;
  // Whether a list field such as Connection holds `token` (case-insensitive).
  bool fieldHasToken(const std::string& lowerName, std::string_view token) const;
};
