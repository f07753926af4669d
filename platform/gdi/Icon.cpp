/*
 * Builds icons from pixel and mask arrays it takes over, and resolves icon handles through the
 * kind check of the base class.
 */
#include "platform/gdi/Icon.h"

#include <utility>

#include "base/Check.h"

namespace gdi {

Icon::Icon(int width, int height, std::vector<uint32_t> colors, std::vector<uint8_t> mask, bool hasAlpha, bool shared)
    : GdiObject(ObjectKind::Icon, shared),
      width(width),
      height(height),
      colors(std::move(colors)),
      mask(std::move(mask)),
      hasAlpha(hasAlpha)
{
    PISTEVO_CHECK(width > 0 && height > 0);
    // The parameter of the same name was moved from, so this-> is needed to measure the member.
    PISTEVO_CHECK(this->colors.size() == static_cast<size_t>(width) * height);
    PISTEVO_CHECK(this->mask.size() == this->colors.size());
}

Icon* Icon::FromHandle(HICON icon)
{
    return static_cast<Icon*>(GdiObject::FromHandle(static_cast<void*>(icon), ObjectKind::Icon));
}

}  // namespace gdi
