/*
 * Sorts an argument into a position, a number or a code by its characters alone, without looking
 * up whether such an airfield exists. Parse serves the command line directly and the applet
 * through FromLine, which strips the verb first, so both ends accept the same arguments. The text
 * is kept as given, because Line sends it on and the receiver parses it again.
 */
#include "applet/modes/ShowRequest.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Long enough for any ICAO code or OurAirports ident, or the "number" of a
// list of any size; anything longer is no airfield's.
constexpr size_t kLongestArgument = 32;

bool IsDigit(char c)
{
    // Plain comparisons do not depend on the locale and take a negative char, which the C
    // library's isdigit does not.
    return c >= '0' && c <= '9';
}

bool IsCodeCharacter(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number of degrees within ±limit: digits, at most one point, an
// optional sign; no exponent, no "inf" or "nan".
std::optional<double> Degrees(std::string_view text, double limit)
{
    text = Trimmed(text);
    // std::from_chars takes a minus sign but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // The last test refuses "." and "-.", which hold no digit; "5." and ".5" pass.
    if (digits.empty() || std::count(digits.begin(), digits.end(), '.') > 1 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return IsDigit(c) || c == '.'; }) ||
        !std::any_of(digits.begin(), digits.end(), IsDigit)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::fabs(value) > limit) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<ShowRequest> ShowRequest::Parse(std::string_view argument)
{
    if (argument.empty() || argument.size() > kLongestArgument) {
        return std::nullopt;
    }
    ShowRequest request;
    request.argument = std::string(argument);
    // The comma is looked for first, since neither other kind may contain one.
    if (argument.find(',') != std::string_view::npos) {
        request.kind = Kind::Position;
        return ReadPosition(argument, request) ? std::optional(request) : std::nullopt;
    }
    // Digits are code characters too, so this test must come before the one for codes: "1234" is a
    // number, "12AB" a code.
    if (std::all_of(argument.begin(), argument.end(), IsDigit)) {
        request.kind = Kind::Number;
        return request;
    }
    if (std::all_of(argument.begin(), argument.end(), IsCodeCharacter)) {
        request.kind = Kind::Code;
        return request;
    }
    return std::nullopt;
}

std::optional<ShowRequest> ShowRequest::FromLine(std::string_view line)
{
    // A line shorter than the verb fails the comparison without reading past its end. After the
    // verb nothing is trimmed, so "show 12 " with a trailing space is refused.
    if (line.substr(0, kVerb.size()) != kVerb) {
        return std::nullopt;
    }
    return Parse(line.substr(kVerb.size()));
}

bool ShowRequest::ReadPosition(std::string_view text, ShowRequest& request)
{
    // The first comma splits the text: "44.5, 38" gives 44.5 and 38, while a second comma stays in
    // the longitude part, where Degrees refuses it.
    const size_t comma = text.find(',');
    const auto latitude = Degrees(text.substr(0, comma), 90);
    const auto longitude = Degrees(text.substr(comma + 1), 180);
    if (!latitude || !longitude) {
        return false;
    }
    // Written once both halves are valid, so a refused text leaves the request's coordinates
    // alone.
    request.latitude = *latitude;
    request.longitude = *longitude;
    return true;
}
