/*
 * Brings up GDI+, claims the named mutex and, only if that succeeds, runs the controller dialog to
 * its end; ExitInstance then undoes both. Start failures set m_failed, which decides the exit
 * status, while problems of a running applet go through TellOfProblem and leave the status alone.
 * A watcher or control channel must be handed over before InitInstance, because RunController
 * passes them on just once.
 */
#include "applet/CRididIdiVaroApp.h"

#include <ostream>

#include "applet/CRididIdiVaroDlg.h"
#include "applet/pages/WideText.h"
#include "platform/shell/NamedMutex.h"

CRididIdiVaroApp::CRididIdiVaroApp(HINSTANCE resources, AirfieldsLocation airfields, std::ostream& err)
    : m_resources(resources), m_airfields(std::move(airfields)), m_err(err)
{
}

std::string CRididIdiVaroApp::ControlSocketPath()
{
    return pistevo::shell::NamedMutex::Directory() + "/control.socket";
}

BOOL CRididIdiVaroApp::InitInstance()
{
    // No common controls are registered and no registry key is named: the
    // applet shows no window whose controls would need the one, and it keeps
    // no settings, so the other would never be read or written.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    if (ClaimMutex()) {
        RunController();
    }
    return FALSE;
}

bool CRididIdiVaroApp::ClaimMutex()
{
    m_hMutex = CreateMutexW(nullptr, TRUE, kMutexName);
    // CreateMutexW gives a valid handle even when the name exists, so only the last error tells a
    // second instance apart. Clearing the handle keeps ExitInstance from releasing a mutex this
    // process does not own.
    if (m_hMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        ReportStartFailure("pistevo: already running");
        return false;
    }
    if (m_hMutex == nullptr) {
        ReportStartFailure("pistevo: cannot take the single-instance lock: " +
                           pistevo::shell::NamedMutex::LastFailure());
        return false;
    }
    return true;
}

void CRididIdiVaroApp::RunController()
{
    CRididIdiVaroDlg controller(m_resources, m_airfields);
    // Both helpers and the problem callback are set before DoModal, because OnInitDialog starts
    // watching and listening and may already report a problem.
    if (m_watcher != nullptr) {
        controller.WatchAirfields(*m_watcher);
    }
    if (m_control != nullptr) {
        controller.AnswerControl(*m_control);
    }
    controller.OnReloadProblem([this](UINT problem, const std::string& message) { TellOfProblem(problem, message); });
    m_pMainWnd = &controller;
    controller.DoModal();
    m_pMainWnd = nullptr;
    // A failed start only records its reason and posts a quit, so it is read after the modal loop
    // ends.
    if (!controller.StartFailure().empty()) {
        ReportStartFailure(controller.StartFailure());
    }
}

void CRididIdiVaroApp::ReportStartFailure(const std::string& message)
{
    // Shown before the process ends.
    TellUser(message, true);
    m_failed = true;
}

void CRididIdiVaroApp::TellUser(const std::string& message, bool runEnds)
{
    m_err << message << "\n" << std::flush;
    ShowCriticalNotification(kNotificationTitle, WideText::FromAnsi(message).c_str(),
                             LoadIconW(m_resources, MAKEINTRESOURCEW(CRididIdiVaroDlg::kTrayIconId)),
                             runEnds ? TRUE : FALSE);
}

void CRididIdiVaroApp::TellOfProblem(UINT problem, const std::string& message)
{
    // An empty message means the problem is over, as when a reload succeeds after a failed one.
    if (message.empty()) {
        CloseStandingNotification(problem);
        return;
    }
    m_err << message << "\n" << std::flush;
    ShowStandingNotification(problem, kNotificationTitle, WideText::FromAnsi(message).c_str(),
                             LoadIconW(m_resources, MAKEINTRESOURCEW(CRididIdiVaroDlg::kTrayIconId)));
}

int CRididIdiVaroApp::ExitInstance()
{
    if (m_hMutex != nullptr) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    // The controller, a local of RunController, is already destroyed here, so it cannot use GDI+
    // after shutdown.
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    const int status = CWinApp::ExitInstance();
    return m_failed ? 1 : status;
}
