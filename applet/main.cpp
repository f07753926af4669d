#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "applet/CRididIdiVaroApp.h"
#include "applet/CheckMode.h"
#include "applet/CommandLine.h"
#include "applet/QuitMode.h"
#include "applet/RenderMode.h"
#include "applet/resources/AppletResources.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/qt/QtShell.h"
#include "platform/shell/qt/TerminationSignals.h"

namespace {

// Without a desktop the applet still drives the keyboards, just without its
// tray icon: Qt then runs on its offscreen platform instead of failing.
void RunWithoutDesktopIfNone()
{
    const bool desktop = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!desktop && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// The names under which trays, notifications and the desktop's session show
// the applet; the desktop file name ties it to its installed menu entry.
void NameTheApplication()
{
    QApplication::setApplicationName("pistevo");
    QApplication::setApplicationDisplayName("Pistevo");
    QApplication::setDesktopFileName("pistevo");
}

int RunApplet(int argc, char* argv[], const CommandLine::Options& options)
{
    RunWithoutDesktopIfNone();
    QApplication qt(argc, argv);
    NameTheApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pistevo::shell::QtShell shell;
    CRididIdiVaroApp app(AppletResources(), options.airfieldsFile, std::cerr);
    // A termination signal ends the run as "Exit" does: the keyboards are
    // let go and the tray icon removed before the process ends.
    pistevo::shell::TerminationSignals termination([&app] {
        if (app.m_pMainWnd != nullptr) {
            PostMessageW(app.m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    });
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
        return CheckMode(options->airfieldsFile).Run(std::cout, std::cerr);
    }
    if (options->mode == CommandLine::Mode::Render) {
        return RenderMode(options->airfieldsFile, options->renderDirectory).Run(std::cout, std::cerr);
    }
    if (options->mode == CommandLine::Mode::Quit) {
        return QuitMode().Run(std::cerr);
    }
    return RunApplet(argc, argv, *options);
}
