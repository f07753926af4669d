#include "applet/pages/PageTexts.h"

#include "applet/pages/WideText.h"
#include "base/Check.h"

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
    texts.front() = kNoAirfields;
    return texts;
}

void PageTexts::Set(CEzLcd& lcd, const std::vector<CLCDBase*>& objects, const std::vector<std::u16string>& texts)
{
    PISTEVO_CHECK(objects.size() == texts.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] != nullptr) {
            lcd.SetText(objects[i], texts[i].c_str());
        }
    }
}
