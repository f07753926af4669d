#include <QApplication>

#include <iostream>
#include <optional>

#include "applet/CRididIdiVaroApp.h"
#include "applet/CRididIdiVaroDlg.h"
#include "applet/VerboseLog.h"
#include "applet/desktop/DesktopPlatform.h"
#include "applet/modes/AutostartMode.h"
#include "applet/modes/CheckMode.h"
#include "applet/modes/CommandLine.h"
#include "applet/modes/QuitMode.h"
#include "applet/modes/RenderMode.h"
#include "applet/modes/ShowMode.h"
#include "applet/resources/AppletResources.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/ControlSocket.h"
#include "platform/shell/InotifyFileWatcher.h"
#include "platform/shell/qt/QtShell.h"
#include "platform/shell/qt/TerminationSignals.h"

namespace {

// The names under which trays, notifications and the desktop's session show
// the applet; the desktop file name ties it to its installed menu entry. A
// StatusNotifierItem tray takes the item's title from the application's name,
// not its display name, so both are the product's name.
void NameTheApplication()
{
    QApplication::setApplicationName("Pistevo");
    QApplication::setApplicationDisplayName("Pistevo");
    QApplication::setDesktopFileName("pistevo");
}

int RunApplet(int argc, char* argv[], const CommandLine::Options& options)
{
    DesktopPlatform::Choose();
    std::optional<DesktopPlatform::QuietStart> quiet(std::in_place);
    QApplication qt(argc, argv);
    quiet.reset();
    if (const auto displays = DesktopPlatform::Unreachable()) {
        std::cerr << "pistevo: cannot open display " << *displays << "; running without a tray icon\n";
    }
    NameTheApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pistevo::shell::QtShell shell(std::cerr);
    if (options.verbose) {
        VerboseLog::Start(std::cerr);
    }
    CRididIdiVaroApp app(AppletResources(), options.Airfields(), std::cerr);
    pistevo::shell::InotifyFileWatcher watcher;
    app.WatchAirfieldsWith(watcher);
    pistevo::shell::ControlSocket control(CRididIdiVaroApp::ControlSocketPath());
    app.AnswerControlWith(control);
    const auto postToController = [&app](UINT message, WPARAM what) {
        if (app.m_pMainWnd != nullptr) {
            PostMessageW(app.m_pMainWnd->GetSafeHwnd(), message, what, 0);
        }
    };
    // A termination signal ends the run as "Exit" does: the keyboards are
    // let go and the tray icon removed before the process ends. A hangup
    // reloads the airfields file, as a change to it does.
    pistevo::shell::TerminationSignals processSignals(
        [&] { postToController(WM_CLOSE, 0); },
        [&] { postToController(CRididIdiVaroDlg::kAirfieldsChanged, CRididIdiVaroDlg::kFromHangup); });
    return app.Run();
}

}  // namespace

int main(int argc, char* argv[])
{
    CommandLine commandLine;
    const auto options = commandLine.Parse(argc, argv);
    if (!options) {
        return commandLine.ExitStatus();
    }
    if (options->mode == CommandLine::Mode::Check) {
        return CheckMode(options->Airfields()).Run(std::cout, std::cerr);
    }
    if (options->mode == CommandLine::Mode::Render) {
        return RenderMode(options->Airfields(), options->renderDirectory).Run(std::cout, std::cerr);
    }
    if (options->mode == CommandLine::Mode::Quit) {
        return QuitMode().Run(std::cerr);
    }
    if (options->mode == CommandLine::Mode::Show) {
        return ShowMode(*options->show, CRididIdiVaroApp::ControlSocketPath()).Run(std::cout, std::cerr);
    }
    if (options->mode == CommandLine::Mode::Autostart) {
        return AutostartMode(options->autostart).Run(std::cout, std::cerr);
    }
    return RunApplet(argc, argv, *options);
}
