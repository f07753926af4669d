/*
 * Pairs a private copy of a text with the last layout made for it, and goes to the shared
 * LayoutCache only when the font or the effective options differ from last time.
 */
#include "platform/text/KeptText.h"

#include <new>

namespace pistevo::text {

KeptText::KeptText(std::u16string_view units) : GdiObject(gdi::ObjectKind::KeptText), units(units) {}

KeptText* KeptText::Create(std::u16string_view units)
{
    try {
        return new KeptText(units);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KeptText* KeptText::FromHandle(HTEXTLAYOUT handle)
{
    return static_cast<KeptText*>(gdi::GdiObject::FromHandle(static_cast<void*>(handle), gdi::ObjectKind::KeptText));
}

TextLayout& KeptText::LayoutIn(const FontLibrary::Lock& held, SizedFont& font, const LayoutOptions& options)
{
    // Sized fonts live as long as the process, so the same address is the
    // same font.
    const LayoutOptions wanted = options.Effective();
    // The null test comes first, as a new text has no layout to ask for its font. Replacing `kept`
    // may end the life of a layout returned earlier.
    if (kept == nullptr || &kept->Font() != &font || keptOptions != wanted) {
        kept = FontLibrary::Instance().Layouts(held).Layout(font, units, wanted);
        keptOptions = wanted;
    }
    return *kept;
}

}  // namespace pistevo::text
