#pragma once
// A text that its owner draws again and again, as a GDI object: it holds its
// own copy of the UTF-16 units and the layout of its last draw or measure.
// Drawn again in the same sized font with the same options, it uses that
// layout as it stands, so an unchanged text neither hashes nor compares its
// units; another font or other options look it up in the LayoutCache again
// and keep what they find. What it draws can only be its own units, laid out
// in the font the device context holds: no change of font, context or of
// the caller's string can make it draw a stale line.

#include "platform/gdi/GdiObject.h"
#include "platform/text/FontLibrary.h"
#include "platform/win32/text.h"

#include <memory>
#include <string>
#include <string_view>

namespace pistevo::text {

class KeptText : public gdi::GdiObject {
public:
    // Null when out of memory.
    static KeptText* Create(std::u16string_view units);
    static KeptText* FromHandle(HTEXTLAYOUT handle);
    HTEXTLAYOUT TextHandle() { return static_cast<HTEXTLAYOUT>(Handle()); }

    size_t UnitCount() const { return units.size(); }
    // The layout of the units in `font` with `options`.
    TextLayout& LayoutIn(const FontLibrary::Lock& held, SizedFont& font, const LayoutOptions& options);

private:
    explicit KeptText(std::u16string_view units);

    std::u16string units;
    std::shared_ptr<TextLayout> kept;
    LayoutOptions keptOptions;  // effective, as the kept layout was made with
};

}  // namespace pistevo::text
