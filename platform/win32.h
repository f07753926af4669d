#pragma once
// The one header through which the rest of the system reaches the platform: the
// subset of Win32 that the applet and the LCD classes call, with the same names,
// arguments and semantics, built on POSIX and Debian's libraries.

#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/text.h"
#include "platform/win32/types.h"
