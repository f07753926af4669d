#pragma once
// The colour screen's page (320 x 240), over the background picture: a large
// white title with the ICAO code at its right, coordinates and elevation on
// the left with the two runways scrolling below them, coloured label and value
// pairs (tower, ILS, TACAN, outer and inner ADF) on the right, and the notes
// scrolling, centred, on a dark band near the bottom. The objects belong to
// the facade's page; these are borrowed pointers to them, null where the
// facade made none.

#include <string>
#include <vector>

#include "data/AirbaseInfo.h"
#include "lcd/facade/CEzLcd.h"

class ColorPage {
public:
    // Creates the objects on the colour page, in drawing order, over
    // `background` (borrowed; null draws no picture).
    void Build(CEzLcd& lcd, HBITMAP background);
    // Sets every text from the airfield (TextsOf). The facade's selected
    // device stays as it was.
    void Refresh(CEzLcd& lcd, const AirbaseInfo* airbase);

    // The nineteen texts a refresh sets, in its order: name, ICAO, latitude,
    // longitude, elevation, both runways, tower label and value, ILS label,
    // ILS line, second ILS, TACAN, outer and inner ADF labels and values,
    // notes. Without an airfield (an empty list) the name line says so and
    // every other text is empty.
    static std::vector<std::u16string> TextsOf(const AirbaseInfo* airbase);

    // The ILS line's share of the pair: its first eight bytes. A UTF-8 pair is
    // cut before a character that would be split, so that it stays UTF-8.
    static std::string IlsLineOf(const std::string& pair);

    CLCDBase* m_colorName = nullptr;
    CLCDBase* m_colorIcao = nullptr;
    CLCDBase* m_colorLatitude = nullptr;
    CLCDBase* m_colorLongitude = nullptr;
    CLCDBase* m_colorTowerLabel = nullptr;
    CLCDBase* m_colorTower = nullptr;
    CLCDBase* m_colorTacanLabel = nullptr;
    CLCDBase* m_colorTacan = nullptr;
    CLCDBase* m_colorIlsLabel = nullptr;
    CLCDBase* m_colorIls = nullptr;
    CLCDBase* m_colorIls2 = nullptr;
    CLCDBase* m_colorAdfOuterLabel = nullptr;
    CLCDBase* m_colorAdfOuter = nullptr;
    CLCDBase* m_colorAdfInnerLabel = nullptr;
    CLCDBase* m_colorAdfInner = nullptr;
    CLCDBase* m_colorRunway = nullptr;
    CLCDBase* m_colorRunway2 = nullptr;
    CLCDBase* m_colorElevation = nullptr;
    CLCDBase* m_colorNotes = nullptr;
};
