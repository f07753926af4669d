#pragma once
// UTF-16 text (as the LCD pages and the service's records hold it) encoded as
// UTF-8, for printing and for the emulator's protocol. An unpaired surrogate
// becomes U+FFFD, so the result is always valid UTF-8.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace pistevo {

// At most maxBytes long, cut only between characters.
std::string Utf16ToUtf8(std::u16string_view text, std::size_t maxBytes = std::string::npos);

}  // namespace pistevo
