#pragma once
// The page type of the facade: one screen's worth of objects that, unlike a
// plain collection, owns its children. Everything the factories add to it
// lives exactly as long as the page.

#include "lcd/objects/CLCDPage.h"

class CEzLcd;

class CEzLcdPage : public CLCDPage {
public:
    explicit CEzLcdPage(CEzLcd* creator);
    // Deletes every child in list order, then the list goes as in any collection.
    ~CEzLcdPage() override;

    // The facade that created the page; not owned, not used for drawing.
    CEzLcd* facade;
};
