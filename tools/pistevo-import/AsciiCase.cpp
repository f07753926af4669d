/*
 * Returns a changed copy of the same length, shifting each letter by the distance between the two
 * ASCII ranges: 'b' - 'a' + 'A' gives 'B'.
 */
#include "tools/pistevo-import/AsciiCase.h"

std::string AsciiCase::Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string AsciiCase::Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
