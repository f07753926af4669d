#pragma once
// A modal dialog: a window whose DoModal creates it, initialises it
// (WM_INITDIALOG), shows it (its template is visible), runs the message loop
// until the dialog ends or a quit is requested, then destroys it
// (WM_DESTROY). The template only names the dialog: no control of it is made
// or drawn.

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
    // and the IDOK and IDCANCEL commands end the dialog; WM_SETICON keeps the
    // window's big or small icon and WM_GETICON answers it; WM_ICONERASEBKGND
    // fills the client area with the dialog's face colour; WM_PAINT paints
    // nothing. Overrides pass on what they do not handle.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The face colour of dialogs (COLOR_3DFACE of the standard scheme).
    static constexpr COLORREF kFaceColor = 0x00F0F0F0;

    BOOL EraseWithFace(HDC dc) const;
    LRESULT HandleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) final;

    UINT templateId;
    HWND window = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool ended = false;
    int result = IDCANCEL;
};
