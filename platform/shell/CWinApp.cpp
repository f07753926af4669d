#include "platform/shell/CWinApp.h"

#include <cassert>

#include "platform/shell/MessageLoop.h"

int CWinApp::Run()
{
    const BOOL keepRunning = InitInstance();
    // Nothing here runs an application-wide message loop of its own.
    assert(keepRunning == FALSE && "the application's work is done inside InitInstance");
    (void)keepRunning;
    return ExitInstance();
}

BOOL CWinApp::InitInstance()
{
    return FALSE;
}

int CWinApp::ExitInstance()
{
    return pistevo::shell::MessageLoop::Instance().QuitCode();
}
