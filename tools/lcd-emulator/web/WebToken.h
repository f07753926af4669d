#pragma once
// The web view's access token: 128 random bits as 32 hex digits, kept in a
// file of this user's (mode 0600) beside the emulator's socket, so that a
// restarted emulator of the same session takes the same token and the
// browsers that hold it keep working. A file that is not a private regular
// file of this user holding a token is replaced by a fresh token.

#include <optional>
#include <string>
#include <string_view>

namespace web_token {

constexpr std::size_t kHexDigits = 32;

// The token kept at `path`, made there first if need be; nothing, with
// `error` set, when it can be neither read nor written.
std::optional<std::string> load(const std::string& path, std::string& error);
// Compares in time that does not depend on where the texts differ.
bool matches(std::string_view given, std::string_view token);

}  // namespace web_token
