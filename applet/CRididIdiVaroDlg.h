#pragma once
// The applet's controller: a dialog window that is never shown. It starts the
// LCD facade, loads the airfields, builds both pages and runs the 30 ms tick
// that handles the soft buttons and sends the frames; its tray icon
// (AppletTrayIcon) says how it is doing and offers "About..." and "Exit".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "applet/TickTimer.h"
#include "applet/airfields/AirfieldsLocation.h"
#include "applet/airfields/AirfieldsReload.h"
#include "applet/desktop/AppletTrayIcon.h"
#include "applet/pages/ColorPage.h"
#include "applet/pages/MonoPage.h"
#include "applet/pages/cBitmap.h"
#include "data/AirbaseInfo.h"
#include "lcd/facade/CEzLcd.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/ControlSocket.h"
#include "platform/shell/FileWatcher.h"

class CRididIdiVaroDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 102;
    static constexpr UINT_PTR kTimerId = 43947;
    // The one-off timer of the first tick after the ticks stopped or slept.
    static constexpr UINT_PTR kWakeTimerId = 43948;
    static constexpr UINT kTickMilliseconds = 30;
    static constexpr UINT kTrayIconId = AppletTrayIcon::kIconId;
    static constexpr UINT kTrayMessage = WM_USER + 1;
    static constexpr UINT kAboutCommand = AppletTrayIcon::kAboutCommand;
    static constexpr UINT kExitCommand = AppletTrayIcon::kExitCommand;
    // The airfields file has new contents (its watcher, or SIGHUP); and the
    // reload that this started has its result ready. The watcher's own
    // wParam values say what changed; SIGHUP's also takes the file's links
    // and folders anew.
    static constexpr UINT kAirfieldsChanged = WM_USER + 2;
    static constexpr WPARAM kFromHangup = 2;
    static constexpr UINT kAirfieldsReady = WM_USER + 3;
    // Posted by the LCD service's thread whenever it reports something.
    static constexpr UINT kLcdActivity = WM_USER + 4;
    // The control channel has a request waiting.
    static constexpr UINT kControlRequest = WM_USER + 5;
    // The exit code that a failed start-up asks the message loop for.
    static constexpr int kStartFailed = 1;

    // `resources` holds the icons, the menu and the background picture.
    CRididIdiVaroDlg(HINSTANCE resources, AirfieldsLocation airfields);

    // Why start-up stopped: "FILE: MESSAGE" and what follows it for a load
    // error, or the reason the LCD service could not start. Empty while
    // start-up went well.
    const std::string& StartFailure() const { return m_startFailure; }

    // Once running, the file is watched through `watcher`, and each change
    // reloads it. Without a watcher only kAirfieldsChanged reloads.
    void WatchAirfields(pistevo::shell::FileWatcher& watcher) { m_watcher = &watcher; }
    // The two lasting problems of a running applet's file, each told when it
    // begins (the message) and when it is over (an empty message): a file
    // that no longer loads, until a reload works again, and a watch that
    // cannot start or was lost, until the file is watched again.
    static constexpr UINT kReloadFailed = 1;
    static constexpr UINT kWatchLost = 2;
    // And one of the run: no control socket for pistevo --show (never over).
    static constexpr UINT kNoControl = 3;
    using ProblemReport = std::function<void(UINT problem, const std::string& message)>;
    // Where those are told; the run goes on either way.
    void OnReloadProblem(ProblemReport report) { m_reportReloadProblem = std::move(report); }
    // Once running, requests on `control` (pistevo --show) are answered:
    // the airfield they name goes on both pages.
    void AnswerControl(pistevo::shell::ControlSocket& control) { m_control = &control; }
    bool ReloadLoading() const { return m_reload.Loading(); }

    uint32_t CurrentIndex() const { return m_currentIndex; }
    const std::vector<AirbaseInfo>& Airbases() const { return m_airbases; }
    CEzLcd& Lcd() { return m_lcd; }
    // Whether the ticks have stopped because nothing on the LCDs can change,
    // or sleep because nothing can before a later beat.
    bool TicksStopped() const { return m_tick.Stopped(); }
    bool TicksSleeping() const { return m_tick.Sleeping(); }
    const MonoPage& Mono() const { return m_monoPage; }
    const ColorPage& Color() const { return m_colorPage; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnTimer(UINT_PTR id);
    // Brings the pages through the beats a sleep of the ticks left out.
    void MakeUpFor(const TickTimer::LeftOut& leftOut);
    void OnDestroy();
    // A minimised window shows the application icon, centred; otherwise the
    // dialog paints as dialogs do.
    void OnPaint();
    HICON OnQueryDragIcon();
    // Keeps the window hidden for its whole life: a pending show is dropped.
    void OnWindowPosChanging(WINDOWPOS* position);
    void OnExit();
    void OnAirfieldsChanged(WPARAM what);
    void OnAirfieldsReady();
    void OnControlRequest();

    void BuildMonoPage();
    void BuildColorPage();
    void RefreshMonoPage();
    void RefreshColorPage();
    void HandleMonoButtons();
    void HandleColorButtons();

private:
    bool LoadAirfields();
    void StartWatching();
    // Says once, on stderr, where the reload problems go, and in the tip,
    // that the file is no longer watched; and when it is again, clears the
    // tip. An empty reason: watched.
    void SetWatchProblem(const std::string& reason);
    void StartAnswering();
    // The answer to one request line of the control channel.
    std::string ShowFromOutside(const std::string& line);
    // A finished reload: the new list, or why the file no longer loads.
    void TakeReload(AirfieldsReload::Result result);
    void ReplaceAirbases(std::vector<AirbaseInfo> airbases);
    void ReportReloadProblem(UINT problem, const std::string& message) const;
    // The --verbose line for the list now held, "loaded" or "reloaded".
    void LogAirfields(const char* how) const;
    void FailStart(std::string reason);
    const AirbaseInfo* CurrentAirbase() const;
    void StepColor(bool forward);

    HICON m_hIcon;
    HINSTANCE m_resources;
    AirfieldsLocation m_airfields;
    CEzLcd m_lcd;
    uint32_t m_currentIndex = 0;
    std::vector<AirbaseInfo> m_airbases;
    MonoPage m_monoPage;
    ColorPage m_colorPage;
    cBitmap m_background;
    AppletTrayIcon m_tray;
    TickTimer m_tick{kTimerId, kWakeTimerId, kTickMilliseconds};
    std::string m_startFailure;
    bool m_running = false;  // start-up went through: pages built, timer set
    pistevo::shell::FileWatcher* m_watcher = nullptr;
    std::string m_watchProblem;  // the last said, "FOLDER: REASON"
    pistevo::shell::ControlSocket* m_control = nullptr;
    AirfieldsReload m_reload;
    ProblemReport m_reportReloadProblem;
    bool m_reloadFailed = false;  // since the last reload that worked
};
