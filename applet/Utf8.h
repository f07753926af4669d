#pragma once
// UTF-16 text (as the LCD pages hold it) encoded as UTF-8 for printing. An
// unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.

#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
