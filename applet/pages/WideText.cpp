/*
 * Widens narrow text to UTF-16 and copies wide text into fixed buffers.
 */
#include "applet/pages/WideText.h"

#include <algorithm>

std::u16string WideText::FromAnsi(const std::string& narrow)
{
    if (narrow.empty()) {
        return {};
    }
    const int length = static_cast<int>(narrow.size());
    // The first call only measures; given an explicit length, it counts no terminator.
    std::u16string wide(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, nullptr, 0)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

void WideText::CopyBounded(WCHAR* destination, size_t capacity, std::u16string_view source)
{
    // capacity must be at least 1, or the subtraction wraps.
    const size_t length = std::min(source.size(), capacity - 1);
    std::copy_n(source.begin(), length, destination);
    destination[length] = u'\0';
}
