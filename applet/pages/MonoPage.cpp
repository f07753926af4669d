#include "applet/pages/MonoPage.h"

#include <string>
#include <vector>

#include "applet/pages/PageTexts.h"
#include "lcd/facade/EzLcdCodes.h"

namespace {

constexpr WORD kNextIconId = 142;
constexpr WORD kPrevIconId = 150;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr int kOpaque = 2;

// One text object of the page: where it stands and how it draws, and what it
// shows of an airfield. The table's order is the drawing order and the order
// the texts are set in (TextsOf), so each object gets its own text.
struct TextRow {
    CLCDBase* MonoPage::*member;
    int objectType;
    int size;
    int alignment;
    int width;
    POINT origin;
    PageTexts::TextOf text;
};

std::string LabelIf(bool shown, const char* label)
{
    return shown ? label : "";
}

std::string RunwaysOf(const AirbaseInfo& airbase)
{
    const std::string second = airbase.GetRunway2();
    return second.empty() ? airbase.GetRunway() : airbase.GetRunway() + "     " + second;
}

// Later rows cover the rows they share with earlier ones, so the order is
// part of the layout. The name and the tower frequencies scroll like the
// runways where a long name or several frequencies are wider than their box,
// which would otherwise cut what the pilot needs to read; they paint their
// box like the static texts around them (kPaintedBoxes), so that a text that
// fits looks as it would as a static text.
// (One row an object, as a table: the formatter would give each field a line.)
// clang-format off
constexpr TextRow kRows[] = {
    {&MonoPage::m_monoName, EZ_STREAMING_TEXT, 2, DT_LEFT, 128, {0, 0},
     [](const AirbaseInfo& a) { return a.FormatNumberAndName(); }},
    {&MonoPage::m_monoIcao, EZ_STATIC_TEXT, 1, DT_RIGHT, 32, {128, 0},
     [](const AirbaseInfo& a) { return a.GetIcao(); }},
    {&MonoPage::m_monoLatitude, EZ_STATIC_TEXT, 1, DT_RIGHT, 55, {5, 14},
     [](const AirbaseInfo& a) { return a.FormatLatitude(); }},
    {&MonoPage::m_monoLongitude, EZ_STATIC_TEXT, 1, DT_RIGHT, 55, {5, 24},
     [](const AirbaseInfo& a) { return a.FormatLongitude(); }},
    {&MonoPage::m_monoRunways, EZ_STREAMING_TEXT, 1, DT_LEFT, 70, {5, 34},
     [](const AirbaseInfo& a) { return RunwaysOf(a); }},
    {&MonoPage::m_monoTowerLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 25, {80, 13},
     [](const AirbaseInfo& a) { return LabelIf(!a.GetTower().empty(), "TWR:"); }},
    {&MonoPage::m_monoTower, EZ_STREAMING_TEXT, 1, DT_LEFT, 55, {105, 13},
     [](const AirbaseInfo& a) { return a.GetTower(); }},
    {&MonoPage::m_monoIlsLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 25, {80, 22},
     [](const AirbaseInfo& a) { return LabelIf(a.FormatIlsPair() != "    ", "ILS:"); }},
    {&MonoPage::m_monoIls, EZ_STREAMING_TEXT, 1, DT_LEFT, 62, {98, 22},
     [](const AirbaseInfo& a) { return a.FormatIlsPair(); }},
    {&MonoPage::m_monoTacanLabel, EZ_STATIC_TEXT, 1, DT_LEFT, 25, {80, 31},
     [](const AirbaseInfo& a) { return LabelIf(!a.GetTacan().empty(), "TCN:"); }},
    {&MonoPage::m_monoTacan, EZ_STATIC_TEXT, 1, DT_LEFT, 57, {103, 31},
     [](const AirbaseInfo& a) { return a.GetTacan(); }},
};
// clang-format on

constexpr CLCDBase* MonoPage::*kPaintedBoxes[] = {&MonoPage::m_monoName, &MonoPage::m_monoTower};

}  // namespace

void MonoPage::Build(CEzLcd& lcd, HINSTANCE resources)
{
    lcd.SelectDevice(DeviceTypeMono);
    for (const TextRow& row : kRows) {
        CLCDBase* object = lcd.AddText(row.objectType, row.size, row.alignment, row.width, 0);
        this->*row.member = object;
        if (object != nullptr) {
            object->SetOrigin(row.origin);
        }
    }
    for (CLCDBase* MonoPage::*member : kPaintedBoxes) {
        if (this->*member != nullptr) {
            (this->*member)->SetBackgroundMode(kOpaque);
        }
    }
    // Standing still, the runway line ends at the last whole runway that
    // fits (before the five spaces of RunwaysOf), or, where the first alone
    // is wider than the box, at its last whole word that fits: the box's edge
    // would otherwise leave the start of the next runway ("09R/") or a cut
    // length standing as though it were whole. The band shows everything
    // once it moves.
    if (m_monoRunways != nullptr) {
        lcd.SetStillBreaks(m_monoRunways, {u"     ", u" "});
    }
    // So do the ILS pair, at the first frequency (before FormatIlsPair's
    // four spaces), and a list of tower frequencies, at its last whole one:
    // a frequency cut at the box's edge ("109.50    11") reads as another.
    if (m_monoIls != nullptr) {
        lcd.SetStillBreaks(m_monoIls, {u"    "});
    }
    if (m_monoTower != nullptr) {
        lcd.SetStillBreaks(m_monoTower, {u" "});
    }
    m_monoNextIcon = AddIcon(lcd, resources, kNextIconId, {140, 40});
    m_monoPrevIcon = AddIcon(lcd, resources, kPrevIconId, {98, 40});
}

CLCDBase* MonoPage::AddIcon(CEzLcd& lcd, HINSTANCE resources, WORD id, POINT origin)
{
    // Shared: made once and kept for the life of the process, however often
    // a page is built. A failed load gives a null handle, and the icon object
    // then draws nothing.
    auto icon =
        static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_MONOCHROME | LR_SHARED));
    CLCDBase* object = lcd.AddIcon(icon);
    if (object != nullptr) {
        object->SetOrigin(origin);
    }
    return object;
}

std::vector<std::u16string> MonoPage::TextsOf(const AirbaseInfo* airbase)
{
    return PageTexts::Of(kRows, airbase);
}

void MonoPage::Refresh(CEzLcd& lcd, const AirbaseInfo* airbase)
{
    PageTexts::Set(lcd, *this, kRows, airbase);
}
