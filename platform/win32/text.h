#pragma once
// Win32 subset: fonts and DrawTextExW.

#include "platform/win32/types.h"
