/*
 * Turns the data's numbers into text and picks channels and runway designators out of free text.
 * The formatters first round to a whole number of the smallest unit shown and then split it with
 * integer arithmetic, so that a rounding carry reaches the higher digits. The searches for words
 * work on an upper-cased copy, as they compare capitals only.
 */
#include "tools/pistevo-import/RadioText.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "tools/pistevo-import/AsciiCase.h"

namespace {

constexpr double kMetresPerFoot = 0.3048;

bool IsLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Whether `word` stands in `upper` with no letter right before or after it.
bool HasWord(const std::string& upper, std::string_view word)
{
    // A rejected hit moves the search on by one character: in "BLOCK LOC" the first LOC follows a
    // B and fails, the second counts. Digits do not break a word, so "ILS14" contains ILS.
    for (size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !IsLetter(upper[at - 1])) && (end == upper.size() || !IsLetter(upper[end]))) {
            return true;
        }
    }
    return false;
}

std::string Compact(double degrees, int degreeDigits, char positive, char negative)
{
    // For 41.669167 this gives 150009 seconds, which split into 41, 40 and 09: "414009N". Rounding
    // before the split means that neither minutes nor seconds can come out as 60.
    const long long seconds = std::llround(std::fabs(degrees) * 3600);
    // A tiny negative angle that rounds to zero takes the positive letter, as zero itself does.
    const char hemisphere = seconds == 0 || degrees > 0 ? positive : negative;
    char text[64];
    std::snprintf(text, sizeof text, "%0*lld%02lld%02lld%c", degreeDigits, seconds / 3600, seconds / 60 % 60,
                  seconds % 60, hemisphere);
    return text;
}

bool IsRunwayNumber(const std::string& designator)
{
    // std::stoi stops at the first character that is no digit, so "04L" gives 4. It would throw on
    // a text without leading digits; the patterns of IlsRunway guarantee them.
    const int number = std::stoi(designator);
    return number >= 1 && number <= 36;
}

}  // namespace

std::string RadioText::Megahertz(double megahertz)
{
    const long long kilohertz = std::llround(megahertz * 1000);
    char text[32];
    // A third decimal appears only when it is not zero: 118.3 becomes 118300 kHz and "118.30",
    // while 118.305 stays "118.305".
    if (kilohertz % 10 != 0) {
        std::snprintf(text, sizeof text, "%lld.%03lld", kilohertz / 1000, kilohertz % 1000);
    } else {
        std::snprintf(text, sizeof text, "%lld.%02lld", kilohertz / 1000, kilohertz % 1000 / 10);
    }
    return text;
}

std::string RadioText::Kilohertz(double kilohertz)
{
    const long long tenths = std::llround(kilohertz * 10);
    char text[32];
    // 335 is written "335" and 335.5 is written "335.5".
    if (tenths % 10 != 0) {
        std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    } else {
        std::snprintf(text, sizeof text, "%lld", tenths / 10);
    }
    return text;
}

std::string RadioText::TacanChannel(std::string_view channel)
{
    // The zeros in front fall outside the captured digits, so "083x" becomes "83X". A text with
    // anything else around the channel yields an empty string.
    static const std::regex kChannel("0*([0-9]{1,3})([XY])", std::regex::icase);
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(channel.begin(), channel.end(), match, kChannel)) {
        return {};
    }
    return match[1].str() + AsciiCase::Upper(match[2].str());
}

bool RadioText::NamesIls(std::string_view text)
{
    const std::string upper = AsciiCase::Upper(text);
    return HasWord(upper, "ILS") || HasWord(upper, "LOC") || HasWord(upper, "LOCALIZER") || HasWord(upper, "LOCALISER");
}

std::optional<std::string> RadioText::IlsRunway(std::string_view text)
{
    // After a word for runway, after ILS or LOC, or a lone two-digit
    // designator, in that order of trust.
    static const std::regex kPatterns[] = {
        std::regex("(?:^|[^A-Z])(?:RWY|RW|RUNWAY|PISTA)[ .]*([0-9]{1,2}[LRC]?)(?![0-9A-Z])"),
        std::regex("(?:^|[^A-Z])(?:ILS|LOC)[ /-]*([0-9]{1,2}[LRC]?)(?![0-9A-Z.])"),
        std::regex("(?:^|[^0-9A-Z.])([0-9]{2}[LRC]?)(?![0-9A-Z.])"),
    };
    const std::string upper = AsciiCase::Upper(text);
    for (const std::regex& pattern : kPatterns) {
        std::smatch match;
        // Only the first hit of each pattern is tested, and a number outside 1 to 36 passes the
        // search on to the next pattern. "ILS RWY14" gives "14" at once; "ILS 110.3" gives
        // nothing, because the patterns refuse a number cut out of a longer one.
        if (std::regex_search(upper, match, pattern) && IsRunwayNumber(match[1].str())) {
            return match[1].str();
        }
    }
    return std::nullopt;
}

std::string RadioText::Latitude(double degrees)
{
    return Compact(degrees, 2, 'N', 'S');
}

std::string RadioText::Longitude(double degrees)
{
    // Longitudes take three digits of degrees, so 44.5 is padded to "0443000E".
    return Compact(degrees, 3, 'E', 'W');
}

std::string RadioText::Metres(double feet)
{
    // 1624 feet are 494.9952 metres, hence "495m".
    return std::to_string(std::llround(feet * kMetresPerFoot)) + "m";
}

std::string RadioText::Feet(double feet)
{
    return std::to_string(std::llround(feet));
}
