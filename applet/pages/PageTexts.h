#pragma once
// The texts a page's refresh sets, one per text object. A page lists its text
// objects in one table of rows, each with the member that holds its object
// and the text it shows of an airfield (`text`, a TextOf); the texts are set
// in the table's order, formed from the record's narrow texts through the
// ANSI code page, or those of the page of an empty airfield list.

#include <cstddef>
#include <string>
#include <vector>

#include "data/AirbaseInfo.h"
#include "lcd/facade/CEzLcd.h"

class PageTexts {
public:
    // What one text object shows of an airfield, as a narrow text.
    using TextOf = std::string (*)(const AirbaseInfo& airbase);

    // The name line of both pages when the list holds no airfield.
    static constexpr char16_t kNoAirfields[] = u"No airfields";

    // The texts of a page's rows for `airbase`, in the table's order; with no
    // airfield, NoAirfields for every row.
    template <typename Row, size_t N>
    static std::vector<std::u16string> Of(const Row (&rows)[N], const AirbaseInfo* airbase)
    {
        if (airbase == nullptr) {
            return NoAirfields(N);
        }
        std::vector<std::string> narrow;
        narrow.reserve(N);
        for (const Row& row : rows) {
            narrow.push_back(row.text(*airbase));
        }
        return FromAnsi(narrow);
    }

    // Hands each row's object on `page` its text (Of); a null object (the
    // facade made none) is passed over.
    template <typename Page, typename Row, size_t N>
    static void Set(CEzLcd& lcd, const Page& page, const Row (&rows)[N], const AirbaseInfo* airbase)
    {
        const std::vector<std::u16string> texts = Of(rows, airbase);
        for (size_t i = 0; i < N; ++i) {
            if (CLCDBase* object = page.*rows[i].member; object != nullptr) {
                lcd.SetText(object, texts[i].c_str());
            }
        }
    }

private:
    static std::vector<std::u16string> FromAnsi(const std::vector<std::string>& narrow);
    // "No airfields" first, then `count` - 1 empty texts.
    static std::vector<std::u16string> NoAirfields(size_t count);
};
