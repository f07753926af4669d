#pragma once
// Win32 subset: device contexts, DIB sections, stock objects, brushes, regions, viewports and the blits.

#include "platform/win32/types.h"
