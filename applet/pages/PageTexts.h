#pragma once
// The texts a page's refresh sets, one per text object in refresh order:
// formed from the record's narrow texts through the ANSI code page, or the
// page of an empty airfield list.

#include <string>
#include <vector>

#include "lcd/facade/CEzLcd.h"

class PageTexts {
public:
    // The name line of both pages when the list holds no airfield.
    static constexpr char16_t kNoAirfields[] = u"No airfields";

    static std::vector<std::u16string> FromAnsi(const std::vector<std::string>& narrow);
    // "No airfields" first, then `count` - 1 empty texts.
    static std::vector<std::u16string> NoAirfields(size_t count);
    // Hands texts[i] to objects[i]; a null object (the facade made none) is
    // passed over. Both lists are in refresh order and of one length.
    static void Set(CEzLcd& lcd, const std::vector<CLCDBase*>& objects, const std::vector<std::u16string>& texts);
};
