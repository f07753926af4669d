/*
 * Counts the units first and stops at `capacity`, because a full field has no terminator.
 */
#include "platform/shell/qt/WideString.h"

namespace pistevo::shell {

QString WideString(const WCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != u'\0') {
        ++length;
    }
    return QString::fromUtf16(text, static_cast<qsizetype>(length));
}

}  // namespace pistevo::shell
