#pragma once
// What `pistevo --show` asks the running applet for, read from the one
// argument a user, a script or a joystick macro gives: an airfield's number
// (digits: the "number" field), its ICAO code (letters and digits), or a
// position ("LAT,LON" in decimal degrees, north and east positive), for the
// airfield nearest to it. The same reading checks the argument before it is
// sent and the request when the applet receives it, which trusts nothing it
// is sent.

#include <optional>
#include <string>
#include <string_view>

class ShowRequest {
public:
    enum class Kind { Number, Code, Position };

    // The word that starts the request line on the control channel.
    static constexpr std::string_view kVerb = "show ";

    // The argument's meaning, or nothing when it is none of the three.
    static std::optional<ShowRequest> Parse(std::string_view argument);
    // The request line the applet receives, "show ARGUMENT", read back.
    static std::optional<ShowRequest> FromLine(std::string_view line);

    std::string Line() const { return std::string(kVerb) + argument; }

    Kind kind = Kind::Code;
    std::string argument;  // as given; for a number or a code, what is compared
    double latitude = 0;
    double longitude = 0;

private:
    static bool ReadPosition(std::string_view text, ShowRequest& request);
};
