#pragma once
// A modal dialog: a window whose DoModal creates it, initialises it
// (WM_INITDIALOG), runs the message loop until the dialog ends or a quit is
// requested, then destroys it (WM_DESTROY). The template only names the
// dialog: windows here have no picture, so nothing of it is drawn.

#include "platform/shell/WindowTarget.h"
#include "platform/win32/shell.h"

class CDialog : private pistevo::shell::WindowTarget {
public:
    explicit CDialog(UINT templateId);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // The result given to EndDialog; IDCANCEL when a quit request ended the loop.
    INT_PTR DoModal();
    void EndDialog(int result);

    HWND GetSafeHwnd() const { return window; }
    UINT TemplateId() const { return templateId; }

protected:
    // TRUE: the base does nothing else here.
    virtual BOOL OnInitDialog();
    // The dialog's message handling: WM_INITDIALOG calls OnInitDialog, WM_CLOSE
    // and the IDOK and IDCANCEL commands end the dialog. Overrides pass on what
    // they do not handle.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT HandleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) final;

    UINT templateId;
    HWND window = nullptr;
    bool ended = false;
    int result = IDCANCEL;
};
