#pragma once
// Win32 subset: critical sections, interlocked counters, the tick clock and Sleep, MulDiv, library loading, MultiByteToWideChar.

#include "platform/win32/types.h"
