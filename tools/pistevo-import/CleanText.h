#pragma once
// A text of the open data made fit for a field of the airfields file and for
// the LCD: well-formed UTF-8 (a byte that starts no character becomes U+FFFD,
// as do U+FFFE and U+FFFF, which the XML parser would drop), every control
// character (a line break inside a quoted CSV field, a tab) a space, runs of
// spaces one, no space at either end, and at most `maxBytes` bytes, cut
// before a character that would not fit whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace CleanText {

std::string Of(std::string_view text, size_t maxBytes);

}  // namespace CleanText
