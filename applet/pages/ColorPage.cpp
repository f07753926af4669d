#include "applet/pages/ColorPage.h"

#include <algorithm>
#include <string>

#include "applet/pages/PageTexts.h"
#include "lcd/facade/CEzLcdPage.h"
#include "lcd/facade/EzLcdCodes.h"
#include "platform/kernel/AnsiCodePage.h"

namespace {

constexpr size_t kIlsLineBytes = 8;
constexpr int kOpaque = 2;
constexpr COLORREF kNotesBand = 0x00323232;

// One text object of the page: where it stands and how it draws, and what it
// shows of an airfield. The table's order is the drawing order and the order
// the texts are set in (TextsOf), so each object gets its own text.
struct TextRow {
    CLCDBase* ColorPage::*member;
    int objectType;
    int size;
    int alignment;
    int width;
    int weight;
    POINT origin;
    COLORREF color;
    PageTexts::TextOf text;
};

std::string LabelIf(const std::string& value, const char* label)
{
    return value.empty() ? "" : label;
}

// Drawn in this order over the background; the value boxes on the right reach
// past the screen's edge and are cut there. The name and the tower
// frequencies scroll like the runways where a long name or several
// frequencies are wider than what the screen shows of their box, which would
// otherwise cut what the pilot needs to read; a scrolling text's box is that
// part (ScreenPartOf), so the tower's ends at the screen's edge. The ILS line
// stays cut: the second frequency has a line of its own.
// (One row an object, as a table: the formatter would give each field a line.)
// clang-format off
constexpr TextRow kRows[] = {
    {&ColorPage::m_colorName, EZ_STREAMING_TEXT, 2, DT_LEFT, 270, 900, {2, 2}, 0x00FFFFFF,
     [](const AirbaseInfo& a) { return a.FormatNumberAndName(); }},
    {&ColorPage::m_colorIcao, EZ_STATIC_TEXT, 1, DT_RIGHT, 48, 100, {272, 5}, 0x007F7F7F,
     [](const AirbaseInfo& a) { return a.GetIcao(); }},
    {&ColorPage::m_colorLatitude, EZ_STATIC_TEXT, 2, DT_RIGHT, 130, 0, {2, 40}, 0x00FF3232,
     [](const AirbaseInfo& a) { return a.FormatLatitude(); }},
    {&ColorPage::m_colorLongitude, EZ_STATIC_TEXT, 2, DT_RIGHT, 130, 0, {2, 60}, 0x00FF3232,
     [](const AirbaseInfo& a) { return a.FormatLongitude(); }},
    {&ColorPage::m_colorElevation, EZ_STATIC_TEXT, 1, DT_LEFT, 130, 0, {15, 90}, 0x00FF9696,
     [](const AirbaseInfo& a) { return a.FormatElevation(); }},
    {&ColorPage::m_colorRunway, EZ_STREAMING_TEXT, 0, DT_LEFT, 145, 0, {10, 115}, 0x00007FFF,
     [](const AirbaseInfo& a) { return a.GetRunway(); }},
    {&ColorPage::m_colorRunway2, EZ_STREAMING_TEXT, 0, DT_LEFT, 145, 0, {10, 130}, 0x00007FFF,
     [](const AirbaseInfo& a) { return a.GetRunway2(); }},
    {&ColorPage::m_colorTowerLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 42}, 0x009696FF,
     [](const AirbaseInfo& a) { return LabelIf(a.GetTower(), "TWR:"); }},
    {&ColorPage::m_colorTower, EZ_STREAMING_TEXT, 2, DT_LEFT, 150, 0, {220, 40}, 0x000000FF,
     [](const AirbaseInfo& a) { return a.GetTower(); }},
    {&ColorPage::m_colorIlsLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 62}, 0x0096FFFF,
     [](const AirbaseInfo& a) -> std::string { return a.FormatIlsPair() == "    " ? "" : "ILS:"; }},
    {&ColorPage::m_colorIls, EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {210, 60}, 0x0000FFFF,
     [](const AirbaseInfo& a) { return ColorPage::IlsLineOf(a.FormatIlsPair()); }},
    {&ColorPage::m_colorIls2, EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {210, 80}, 0x0000FFFF,
     [](const AirbaseInfo& a) { return a.GetIls2(); }},
    {&ColorPage::m_colorTacanLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 102}, 0x0096FF96,
     [](const AirbaseInfo& a) { return LabelIf(a.GetTacan(), "TCN:"); }},
    {&ColorPage::m_colorTacan, EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {218, 100}, 0x0000FF00,
     [](const AirbaseInfo& a) { return a.GetTacan(); }},
    {&ColorPage::m_colorAdfOuterLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 80, 0, {180, 122}, 0x00C8C896,
     [](const AirbaseInfo& a) { return LabelIf(a.GetAdfOuter(), "ADF OTR:"); }},
    {&ColorPage::m_colorAdfOuter, EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {258, 120}, 0x00C8C832,
     [](const AirbaseInfo& a) { return a.GetAdfOuter(); }},
    {&ColorPage::m_colorAdfInnerLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 70, 0, {180, 142}, 0x00C8C896,
     [](const AirbaseInfo& a) { return LabelIf(a.GetAdfInner(), "ADF INR:"); }},
    {&ColorPage::m_colorAdfInner, EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {250, 140}, 0x00C8C832,
     [](const AirbaseInfo& a) { return a.GetAdfInner(); }},
    {&ColorPage::m_colorNotes, EZ_STREAMING_TEXT, 1, DT_CENTER, 320, 0, {0, 190}, 0x00C8C8C8,
     [](const AirbaseInfo& a) { return a.GetNotes(); }},
};
// clang-format on

// A scrolling text decides to scroll by its box's width: the box of one is
// only what the screen shows of the table's.
int ScreenPartOf(const TextRow& row)
{
    return row.objectType == EZ_STREAMING_TEXT ? std::min(row.width, LCD_COLOR_WIDTH - row.origin.x) : row.width;
}

}  // namespace

void ColorPage::Build(CEzLcd& lcd, HBITMAP background)
{
    lcd.SelectDevice(DeviceTypeColor);
    CEzLcdPage* page = lcd.GetCurrentPage();
    if (page != nullptr && lcd.GetCurrentDevice() == lcd.GetConnection()->GetColorOutput()) {
        page->SetBackgroundBitmap(background);
    }
    for (const TextRow& row : kRows) {
        CLCDBase* object = lcd.AddText(row.objectType, row.size, row.alignment, ScreenPartOf(row), row.weight);
        this->*row.member = object;
        if (object != nullptr) {
            object->SetOrigin(row.origin);
            object->SetForegroundColor(row.color);
        }
    }
    if (m_colorNotes != nullptr) {
        m_colorNotes->SetBackgroundMode(kOpaque);
        m_colorNotes->SetBackgroundColor(kNotesBand);
    }
}

std::string ColorPage::IlsLineOf(const std::string& pair)
{
    if (pair.size() <= kIlsLineBytes) {
        return pair;
    }
    size_t cut = kIlsLineBytes;
    // In Windows-1252 every byte is a character; in UTF-8 a continuation byte
    // (10xxxxxx) is not, and cutting before it would leave a broken text that
    // the code page then reads as Windows-1252.
    if (pistevo::AnsiCodePage::IsValidUtf8(pair)) {
        while (cut > 0 && (static_cast<unsigned char>(pair[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    return pair.substr(0, cut);
}

std::vector<std::u16string> ColorPage::TextsOf(const AirbaseInfo* airbase)
{
    return PageTexts::Of(kRows, airbase);
}

void ColorPage::Refresh(CEzLcd& lcd, const AirbaseInfo* airbase)
{
    PageTexts::Set(lcd, *this, kRows, airbase);
}
