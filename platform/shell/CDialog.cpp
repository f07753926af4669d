#include "platform/shell/CDialog.h"

#include <cassert>

#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"

using pistevo::shell::MessageLoop;
using pistevo::shell::ShellBackend;

CDialog::CDialog(UINT templateId) : templateId(templateId) {}

CDialog::~CDialog()
{
    assert(window == nullptr && "a dialog is destroyed after its modal run");
}

INT_PTR CDialog::DoModal()
{
    assert(window == nullptr && "one modal run at a time");
    MessageLoop& loop = MessageLoop::Instance();
    ended = false;
    result = IDCANCEL;
    window = loop.CreateWindow(this);
    loop.SetVisible(window, true);  // a dialog template is WS_VISIBLE
    SendMessageW(window, WM_INITDIALOG, 0, 0);
    ShellBackend::Current().RunModalLoop(loop, [this] { return ended; });
    SendMessageW(window, WM_DESTROY, 0, 0);
    loop.DestroyWindow(window);
    window = nullptr;
    return result;
}

void CDialog::EndDialog(int dialogResult)
{
    ended = true;
    result = dialogResult;
    ShellBackend::Current().Wake();
}

BOOL CDialog::OnInitDialog() { return TRUE; }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(LOWORD(wParam));
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT CDialog::HandleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    assert(target == window);
    (void)target;
    return WindowProc(message, wParam, lParam);
}
