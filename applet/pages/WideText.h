#pragma once
// The record's narrow texts become the pages' wide texts through the system's
// ANSI code page, just before they are set.

#include <string>

#include "platform/win32.h"

class WideText {
public:
    static std::u16string FromAnsi(const std::string& narrow);
    // A bounded copy that always ends in a terminator: at most capacity - 1
    // characters of `source` fit.
    static void CopyBounded(WCHAR* destination, size_t capacity, std::u16string_view source);
};
