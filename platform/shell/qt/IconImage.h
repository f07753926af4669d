#pragma once
// The pixels of an icon handle as a Qt image, for the tray and for
// notifications.

#include <QImage>

#include "platform/win32/types.h"

namespace pistevo::shell {

// A premultiplied ARGB image of the icon; a null image for a handle that is
// no icon.
QImage IconImage(HICON handle);

}  // namespace pistevo::shell
