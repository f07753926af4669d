/*
 * Builds the airfield label for load errors, trimming, shortening and masking the ICAO text from
 * the file.
 */
#include "data/AirfieldsLoadReport.h"

#include <algorithm>

namespace {

constexpr size_t kLongestIcaoShown = 16;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string AirfieldsLoadReport::AirfieldName(size_t position, const std::string& icao)
{
    std::string name = "airfield " + std::to_string(position);
    size_t first = 0;
    size_t end = icao.size();
    while (first < end && IsSpace(icao[first])) {
        ++first;
    }
    while (end > first && IsSpace(icao[end - 1])) {
        --end;
    }
    if (first == end) {
        return name;
    }
    // Cut where a character starts, so that a UTF-8 code is not split.
    size_t cut = std::min(end, first + kLongestIcaoShown);
    // With no leading space, if byte 16 continues a character begun at byte 15, the cut moves back
    // to 15.
    while (cut < end && cut > first && (static_cast<unsigned char>(icao[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    std::string code = icao.substr(first, cut - first);
    for (char& c : code) {
        // Uncast, bytes from 0x80 up would be negative where char is signed, and become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            c = '?';
        }
    }
    return name + " (" + code + ")";
}
