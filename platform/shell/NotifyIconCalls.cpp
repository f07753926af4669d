// Shell_NotifyIconW: checks the record, then hands it to the backend.

#include "platform/shell/ShellBackend.h"
#include "platform/win32/shell.h"

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    if (data == nullptr || data->cbSize < NOTIFYICONDATAW_V3_SIZE || message > NIM_DELETE) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().NotifyIcon(message, *data);
}
