#include "applet/desktop/TrayTip.h"

#include <string>

#include "applet/pages/WideText.h"

namespace {

constexpr char16_t kName[] = u"Pistevo";

std::u16string Number(size_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

TrayTip::TrayTip() { Build(); }

bool TrayTip::Update(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound)
{
    const bool hasRecord = index < airbases.size();
    // Compared field by field first, so that a tick with nothing new copies
    // no name.
    if (!stale && shown.index == index && shown.count == airbases.size() && shown.lcdFound == lcdFound &&
        shown.name == (hasRecord ? airbases[index].name : std::string())) {
        return false;
    }
    shown = Shown{index, airbases.size(), hasRecord ? airbases[index].name : std::string(), lcdFound,
                  shown.unwatched};
    stale = false;
    Build();
    return true;
}

void TrayTip::SetUnwatched(bool unwatched)
{
    stale = stale || shown.unwatched != unwatched;
    shown.unwatched = unwatched;
}

void TrayTip::Build()
{
    text = kName;
    if (shown.index < shown.count) {
        text += u'\n' + Number(shown.index + 1) + u'/' + Number(shown.count) + u' ' + WideText::FromAnsi(shown.name);
    }
    if (!shown.lcdFound) {
        text += u'\n';
        text += kNoLcd;
    }
    if (shown.unwatched) {
        text += u'\n';
        text += kUnwatched;
    }
}
