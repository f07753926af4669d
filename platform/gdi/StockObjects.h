#pragma once
// The stock objects: made once, shared by every context, never freed.
//
// The GDI core makes the brushes. Fonts live with the text code, which hands the
// core a maker for the stock font ids (SYSTEM_FONT, DEFAULT_GUI_FONT) with
// SetStockFontMaker before the first context is created; the maker returns a
// GdiObject of kind Font made as a stock object, or null for an id it does not know.

#include "platform/gdi/GdiObject.h"
#include "platform/win32/gdi.h"

namespace gdi {

using StockFontMaker = GdiObject* (*)(int id);

void SetStockFontMaker(StockFontMaker maker);
GdiObject* StockObject(int id);

}  // namespace gdi
