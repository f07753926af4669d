#pragma once
// The application object: Run calls InitInstance, which runs the application
// (here, a modal dialog) and returns FALSE when it is over, then ExitInstance,
// whose result is the process's exit status.

#include "platform/win32/shell.h"

class CDialog;

class CWinApp {
public:
    CWinApp() = default;
    virtual ~CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    int Run();

    // The application's window while it runs; not owned.
    CDialog* m_pMainWnd = nullptr;

protected:
    // FALSE ends the application at once (the only kind of application here:
    // one that does its work inside InitInstance).
    virtual BOOL InitInstance();
    // The exit code that the last PostQuitMessage gave, 0 without one.
    virtual int ExitInstance();
};
