#pragma once
// How ICAO codes are compared: without the white space around them and
// without regard to the case of ASCII letters, so that "ugsb" and " UGSB "
// name the same airfield.

#include <string>
#include <string_view>

class IcaoCode {
public:
    // The form two codes are compared in; empty for a field without a code.
    static std::string Key(std::string_view text);
};
