#pragma once
// The applet's UTF-16 title as UTF-8 for the emulator, at most maxBytes long
// and cut only between characters. Unpaired surrogates become U+FFFD.

#include <cstddef>
#include <string>

namespace lcd_virtual {

std::string utf16NameToUtf8(const char16_t* name, std::size_t maxBytes);

}  // namespace lcd_virtual
