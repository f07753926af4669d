/*
 * Builds the tip's text from a remembered set of values and rebuilds it only when Update finds a
 * difference or SetUnwatched has marked it stale.
 */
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

TrayTip::TrayTip()
{
    // The initial values have no record and no LCD, so the first text is the name and the LCD
    // hint.
    Build();
}

bool TrayTip::Update(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound)
{
    const bool hasRecord = index < airbases.size();
    // Compared field by field first, so that a tick with nothing new copies
    // no name.
    if (!m_stale && m_shown.index == index && m_shown.count == airbases.size() && m_shown.lcdFound == lcdFound &&
        m_shown.name == (hasRecord ? airbases[index].name : std::string())) {
        return false;
    }
    m_shown =
        Shown{index, airbases.size(), hasRecord ? airbases[index].name : std::string(), lcdFound, m_shown.unwatched};
    m_stale = false;
    Build();
    return true;
}

void TrayTip::SetUnwatched(bool unwatched)
{
    // Once stale it stays so until Update, even if the flag is switched back in between.
    m_stale = m_stale || m_shown.unwatched != unwatched;
    m_shown.unwatched = unwatched;
}

void TrayTip::Build()
{
    m_text = kName;
    // An index past the end leaves out the airfield line. Index 2 of 13 shows as "3/13".
    if (m_shown.index < m_shown.count) {
        m_text +=
            u'\n' + Number(m_shown.index + 1) + u'/' + Number(m_shown.count) + u' ' + WideText::FromAnsi(m_shown.name);
    }
    if (!m_shown.lcdFound) {
        m_text += u'\n';
        m_text += kNoLcd;
    }
    if (m_shown.unwatched) {
        m_text += u'\n';
        m_text += kUnwatched;
    }
}
