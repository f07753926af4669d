#pragma once
// The application object: it starts GDI+, lets one instance run at a time
// (the named mutex), runs the controller as a modal dialog and says on stderr
// why a run could not start. The mutex only tells instances apart; the one
// that holds it also listens on the control channel beside the lock, so that
// `pistevo --show` in another process can reach it. Its exit status is 0 for a normal end and 1 for a
// second instance, a load error or a service that cannot start.

#include <iosfwd>
#include <string>

#include "applet/airfields/AirfieldsLocation.h"
#include "platform/shell/CWinApp.h"
#include "platform/shell/ControlSocket.h"
#include "platform/shell/FileWatcher.h"
#include "platform/win32.h"

class CRididIdiVaroApp : public CWinApp {
public:
    static constexpr char16_t kMutexName[] = u"DEZIreruv_Mutex_1_0";
    static constexpr char16_t kNotificationTitle[] = u"Pistevo";

    CRididIdiVaroApp(HINSTANCE resources, AirfieldsLocation airfields, std::ostream& err);

    // The control channel's socket, beside the single-instance lock.
    static std::string ControlSocketPath();

    // Every reason a run could not start (a second instance, a lock that
    // cannot be taken, an LCD service that cannot start, an airfields file
    // that does not load) reaches the user through here, and only here: the
    // text goes to stderr as it stands, one or more lines, and to the
    // desktop as a critical notification where it shows them, and the run
    // ends with status 1.
    void ReportStartFailure(const std::string& message);

    // The running controller reloads the file whenever `watcher` sees it
    // change; a reload that fails is told as a failed start is, and the run
    // goes on.
    void WatchAirfieldsWith(pistevo::shell::FileWatcher& watcher) { m_watcher = &watcher; }
    // The running controller answers `pistevo --show` on `control`; a
    // channel that cannot listen is told as a failed reload is, and the run
    // goes on.
    void AnswerControlWith(pistevo::shell::ControlSocket& control) { m_control = &control; }

protected:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    // The text on stderr and, where the desktop shows them, as a critical
    // notification: a run started from the desktop's menu has no terminal.
    // Only a run that ends (`runEnds`) waits until the desktop has it.
    void TellUser(const std::string& message, bool runEnds);
    // A lasting problem of the running applet's file (see
    // CRididIdiVaroDlg::ProblemReport): on stderr, and as one critical
    // notification that stands while the problem lasts, replaced by the next
    // message of it and taken away when it is over.
    void TellOfProblem(UINT problem, const std::string& message);
    bool ClaimMutex();
    void RunController();

    HINSTANCE m_resources;
    AirfieldsLocation m_airfields;
    std::ostream& m_err;
    pistevo::shell::FileWatcher* m_watcher = nullptr;
    pistevo::shell::ControlSocket* m_control = nullptr;
    HANDLE m_hMutex = nullptr;
    ULONG_PTR m_gdiplusToken = 0;
    bool m_failed = false;
};
