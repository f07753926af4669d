#pragma once
// A bounded, terminated UTF-16 field of a Win32 record as a QString.

#include <QString>

#include <cstddef>

#include "platform/win32/types.h"

namespace pistevo::shell {

// The text up to the terminator or the field's end, whichever comes first.
QString WideString(const WCHAR* text, size_t capacity);

}  // namespace pistevo::shell
