#pragma once
// The applet's module handle: the table of its embedded resources (resources.txt
// beside this header), for FindResourceW, LoadIconW, LoadImageW and cBitmap.

#include "platform/win32.h"

HINSTANCE AppletResources();
