#include <cstring>
#include <string>

#include "platform/kernel/AnsiCodePage.h"
#include "platform/win32/kernel.h"

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR text, int byteCount, LPWSTR wide, int wideCount)
{
    if (codePage != CP_ACP || text == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
        (wideCount > 0 && wide == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating NUL belongs to the text and is converted with it;
    // it never changes how the rest is read.
    const size_t length = byteCount == -1 ? std::strlen(text) : static_cast<size_t>(byteCount);
    std::u16string converted = pistevo::AnsiCodePage::Decode({text, length});
    if (byteCount == -1) {
        converted.push_back(u'\0');
    }
    const auto needed = static_cast<int>(converted.size());
    if (wideCount == 0) {
        return needed;
    }
    if (wideCount < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    converted.copy(wide, converted.size());
    return needed;
}
