#pragma once
// Win32 subset: the resource table and the image decode.

#include "platform/win32/types.h"
