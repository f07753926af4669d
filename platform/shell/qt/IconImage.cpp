/*
 * Copies an icon pixel by pixel into a Qt image, turning a mask into alpha where the icon has
 * none.
 */
#include "platform/shell/qt/IconImage.h"

#include "platform/gdi/Icon.h"

namespace pistevo::shell {

QImage IconImage(HICON handle)
{
    const gdi::Icon* icon = gdi::Icon::FromHandle(handle);
    if (icon == nullptr) {
        return {};
    }
    QImage image(icon->Width(), icon->Height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < icon->Height(); ++y) {
        for (int x = 0; x < icon->Width(); ++x) {
            uint32_t color = icon->Color(x, y);
            // Without alpha the mask decides: a masked pixel becomes fully transparent, and
            // 0x00123456 otherwise becomes the opaque 0xFF123456.
            if (!icon->HasAlpha()) {
                color = icon->Masked(x, y) ? 0 : (color | 0xFF000000u);
            }
            image.setPixel(x, y, color);
        }
    }
    return image;
}

}  // namespace pistevo::shell
