#pragma once
// The monochrome screen's page (160 x 43): number and name on the top line with
// the ICAO code at its right, the coordinates on the left, the runways
// scrolling below them, tower, ILS and TACAN with their labels on the right,
// and the two arrow marks at the bottom right, cut by the screen's edge. The
// objects belong to the facade's page; these are borrowed pointers to them,
// null where the facade made none.

#include <string>
#include <vector>

#include "data/AirbaseInfo.h"
#include "lcd/facade/CEzLcd.h"

class MonoPage {
public:
    // Creates the objects on the monochrome page, in drawing order; the arrow
    // icons come from `resources` and live as long as the process.
    void Build(CEzLcd& lcd, HINSTANCE resources);
    // Sets every text from the airfield (TextsOf). The facade's selected
    // device stays as it was.
    void Refresh(CEzLcd& lcd, const AirbaseInfo* airbase);

    // The eleven texts a refresh sets, in its order: name, ICAO, latitude,
    // longitude, runways, tower label and value, ILS label and pair, TACAN
    // label and value. Without an airfield (an empty list) the name line
    // says so and every other text is empty.
    static std::vector<std::u16string> TextsOf(const AirbaseInfo* airbase);

    CLCDBase* m_monoName = nullptr;
    CLCDBase* m_monoIcao = nullptr;
    CLCDBase* m_monoLatitude = nullptr;
    CLCDBase* m_monoLongitude = nullptr;
    CLCDBase* m_monoTowerLabel = nullptr;
    CLCDBase* m_monoTower = nullptr;
    CLCDBase* m_monoTacanLabel = nullptr;
    CLCDBase* m_monoTacan = nullptr;
    CLCDBase* m_monoIlsLabel = nullptr;
    CLCDBase* m_monoIls = nullptr;
    CLCDBase* m_monoRunways = nullptr;
    CLCDBase* m_monoNextIcon = nullptr;
    CLCDBase* m_monoPrevIcon = nullptr;

private:
    CLCDBase* AddIcon(CEzLcd& lcd, HINSTANCE resources, WORD id, POINT origin);
};
