#pragma once
// Codes, types and units compared without regard to case: the ASCII letters
// only, so that the bytes of a UTF-8 text pass unchanged, whatever the locale.

#include <string>
#include <string_view>

namespace AsciiCase {

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

}  // namespace AsciiCase
