#pragma once
// The system's ANSI code page: Windows-1252, except that a text which is valid
// UTF-8 and holds a byte above 0x7F is read as UTF-8. Files saved as UTF-8 then
// show their letters, while texts the system builds itself in Windows-1252 (the
// degree sign 0xB0 of the coordinates) stay as they were meant, since a lone
// 0xB0 is never valid UTF-8.

#include <string>
#include <string_view>

namespace pistevo {

class AnsiCodePage {
public:
    static std::u16string Decode(std::string_view text);

    // True when `text` is well-formed UTF-8: shortest forms only, no
    // surrogates, nothing above U+10FFFF.
    static bool IsValidUtf8(std::string_view text);

private:
    static std::u16string DecodeUtf8(std::string_view text);
    static std::u16string DecodeWindows1252(std::string_view text);
};

}  // namespace pistevo
