/*
 * Builds the list of texts a page sets, either converted from an airfield or for an empty airfield
 * list.
 */
#include "applet/pages/PageTexts.h"

#include "applet/pages/WideText.h"

std::vector<std::u16string> PageTexts::FromAnsi(const std::vector<std::string>& narrow)
{
    std::vector<std::u16string> wide;
    wide.reserve(narrow.size());
    for (const std::string& text : narrow) {
        wide.push_back(WideText::FromAnsi(text));
    }
    return wide;
}

std::vector<std::u16string> PageTexts::NoAirfields(size_t count)
{
    std::vector<std::u16string> texts(count);
    // front() needs a count of at least 1.
    texts.front() = kNoAirfields;
    return texts;
}
