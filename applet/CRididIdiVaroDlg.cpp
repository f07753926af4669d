#include "applet/CRididIdiVaroDlg.h"

#include <utility>

#include "applet/VerboseLog.h"
#include "applet/airfields/AirfieldFinder.h"
#include "applet/airfields/AirfieldIndex.h"
#include "applet/modes/ShowMode.h"
#include "applet/modes/ShowRequest.h"
#include "applet/pages/WideText.h"
#include "base/Utf8.h"
#include "lcd/facade/EzLcdService.h"
#include "platform/kernel/ProcessHeap.h"

namespace {

constexpr int kMonoBack = 2;
constexpr int kMonoForward = 3;
constexpr int kColorBack = 4;
constexpr int kColorForward = 5;
constexpr DWORD kColorRepeatBack = SoftButtonColor4;
constexpr DWORD kColorRepeatForward = SoftButtonColor5;

}  // namespace

CRididIdiVaroDlg::CRididIdiVaroDlg(HINSTANCE resources, AirfieldsLocation airfields)
    : CDialog(kTemplateId),
      m_hIcon(LoadIconW(resources, MAKEINTRESOURCEW(kTrayIconId))),
      m_resources(resources),
      m_airfields(std::move(airfields)),
      m_tray(resources, kTrayMessage),
      m_reload(m_airfields, kAirfieldsReady)
{
}

BOOL CRididIdiVaroDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    m_tray.Add(GetSafeHwnd());
    // PostMessage may be called from any thread.
    m_lcd.SetWakeUp([window = GetSafeHwnd()] { PostMessageW(window, kLcdActivity, 0, 0); });
    if (m_lcd.Initialize() != S_OK) {
        const std::string& why = EzLcdService::LoadError();
        FailStart("pistevo: cannot start the LCD service: " + (why.empty() ? std::string("its start failed") : why));
        return FALSE;
    }
    m_currentIndex = 0;
    if (!LoadAirfields()) {
        return FALSE;
    }
    BuildMonoPage();
    BuildColorPage();
    RefreshMonoPage();
    RefreshColorPage();
    m_tick.Start(GetSafeHwnd());
    m_running = true;
    StartWatching();
    StartAnswering();
    return TRUE;
}

void CRididIdiVaroDlg::StartAnswering()
{
    std::string error;
    if (m_control != nullptr && !m_control->Listen(GetSafeHwnd(), kControlRequest, error)) {
        ReportReloadProblem(kNoControl,
                            "pistevo: cannot listen on " + error + "; pistevo --show cannot reach this applet");
    }
}

void CRididIdiVaroDlg::StartWatching()
{
    // Standard input is read once; there is nothing to watch or read again.
    if (m_watcher == nullptr || m_airfields.IsStandardInput()) {
        return;
    }
    std::string error;
    SetWatchProblem(m_watcher->Watch(m_airfields.Path(), GetSafeHwnd(), kAirfieldsChanged, error) ? std::string()
                                                                                                  : error);
}

void CRididIdiVaroDlg::SetWatchProblem(const std::string& reason)
{
    if (reason == m_watchProblem) {
        return;
    }
    m_watchProblem = reason;
    ReportReloadProblem(kWatchLost, reason.empty() ? std::string()
                                                   : "pistevo: cannot watch " + reason +
                                                         "; the airfields file is reloaded on SIGHUP only");
    m_tray.SetUnwatched(!reason.empty());
    m_tray.UpdateTrayTip(m_currentIndex, m_airbases, m_lcd.HasOpenDevice());
}

bool CRididIdiVaroDlg::LoadAirfields()
{
    try {
        m_airfields.Load(m_airbases);
        LogAirfields("loaded");
        // The parse's heap is free now; its pages go back, as after a reload.
        pistevo::ProcessHeap::ReturnFreePages();
        return true;
    } catch (const AirfieldsLoadError& error) {
        FailStart(m_airfields.FailureMessage(error));
        return false;
    }
}

void CRididIdiVaroDlg::FailStart(std::string reason)
{
    // The window goes at the quit request's first message, taking the tray
    // icon with it; the application object tells the user why.
    m_startFailure = std::move(reason);
    PostQuitMessage(kStartFailed);
}

LRESULT CRididIdiVaroDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Whatever comes in may change what the LCDs show (a service event, a
    // reloaded list): stopped or sleeping ticks start again on the next
    // beat, and stop or sleep once more when they find nothing to do. The
    // beats a sleep left out came before it.
    if (message != WM_TIMER) {
        MakeUpFor(m_tick.Wake());
    }
    switch (message) {
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case kTrayMessage:
        return m_tray.OnTrayNotify(wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kAboutCommand) {
            m_tray.OnAbout();
            return 0;
        }
        if (LOWORD(wParam) == kExitCommand) {
            OnExit();
            return 0;
        }
        break;
    case kAirfieldsChanged:
        OnAirfieldsChanged(wParam);
        return 0;
    case kAirfieldsReady:
        OnAirfieldsReady();
        return 0;
    case kLcdActivity:
        return 0;
    case kControlRequest:
        OnControlRequest();
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CRididIdiVaroDlg::OnTimer(UINT_PTR id)
{
    // Any timer runs a whole tick, after the beats a sleep left out.
    MakeUpFor(m_tick.Ticked(id));
    HandleMonoButtons();
    HandleColorButtons();
    m_lcd.Update();
    m_tray.UpdateTrayTip(m_currentIndex, m_airbases, m_lcd.HasOpenDevice());
    // Until the service reports something or the pages change, the next
    // ticks would do nothing at all, or nothing before the next change that
    // time brings.
    const DWORD unchanged = m_lcd.UnchangedFor(GetTickCount());
    if (unchanged == CLCDBase::Forever) {
        m_tick.Stop();
    } else {
        m_tick.SleepFor(unchanged);
    }
}

void CRididIdiVaroDlg::MakeUpFor(const TickTimer::LeftOut& leftOut)
{
    // The beats count as the beats they would have been: the scrolling texts
    // gather their fractions of a pixel on each, so that every move lands on
    // its beat.
    for (UINT beat = 0; beat < leftOut.count; ++beat) {
        m_lcd.UpdateLeftOut(leftOut.first + beat * kTickMilliseconds);
    }
}

void CRididIdiVaroDlg::OnDestroy()
{
    if (m_watcher != nullptr) {
        m_watcher->Stop();
    }
    m_reload.Stop();
    if (m_control != nullptr) {
        m_control->Stop();
    }
    m_tray.NotifyTrayIcon(NIM_DELETE);
}

void CRididIdiVaroDlg::OnAirfieldsChanged(WPARAM what)
{
    // Until start-up has built the pages there is nothing to replace, and
    // standard input cannot be read again.
    if (!m_running || m_airfields.IsStandardInput()) {
        return;
    }
    if (what == pistevo::shell::FileWatcher::kProblemChanged) {
        if (m_watcher != nullptr) {
            SetWatchProblem(m_watcher->Problem());
        }
        return;
    }
    // A hangup may follow a change the watch could not see (a folder on the
    // way re-pointed): the file's links and folders are taken anew.
    if (what == kFromHangup) {
        StartWatching();
    }
    m_reload.Request(GetSafeHwnd());
}

void CRididIdiVaroDlg::OnAirfieldsReady()
{
    if (auto result = m_reload.Take()) {
        TakeReload(std::move(*result));
        // The list shown before and the parse's heap (on the loading
        // thread's arena) are free now, but the allocator would keep their
        // pages: the applet would stay at the peak of its largest load, and
        // grow with each reload that a parse thread's fresh arena takes.
        pistevo::ProcessHeap::ReturnFreePages();
    }
}

void CRididIdiVaroDlg::TakeReload(AirfieldsReload::Result result)
{
    if (!result.error.empty()) {
        m_reloadFailed = true;
        ReportReloadProblem(kReloadFailed, result.error + "\npistevo: still showing the airfields loaded before");
        return;
    }
    // The file loads again: what was said of it no longer holds.
    if (std::exchange(m_reloadFailed, false)) {
        ReportReloadProblem(kReloadFailed, std::string());
    }
    ReplaceAirbases(std::move(result.airbases));
    LogAirfields("reloaded");
}

void CRididIdiVaroDlg::OnControlRequest()
{
    if (m_control == nullptr) {
        return;
    }
    if (const auto request = m_control->Take()) {
        m_control->Answer(request->serial, ShowFromOutside(request->text));
    }
}

std::string CRididIdiVaroDlg::ShowFromOutside(const std::string& line)
{
    // Moving the index from outside is one more way to step, beside the soft
    // buttons: a script or a stream deck that knows where the aircraft is
    // goes straight to the airfield instead of paging through thousands.
    const auto request = ShowRequest::FromLine(line);
    if (!request) {
        return "error not a request";
    }
    const AirfieldFinder::Found found = AirfieldFinder::Find(*request, m_airbases);
    if (!found.index) {
        return ShowMode::kNone + found.why;
    }
    m_currentIndex = static_cast<uint32_t>(*found.index);
    RefreshMonoPage();
    RefreshColorPage();
    return ShowMode::kShown + std::to_string(*found.index + 1) + "/" + std::to_string(m_airbases.size()) + " " +
           pistevo::Utf16ToUtf8(WideText::FromAnsi(m_airbases[*found.index].name));
}

void CRididIdiVaroDlg::LogAirfields(const char* how) const
{
    VerboseLog::Write(std::string("airfields ") + how + " from " + m_airfields.Path() + ": " +
                      std::to_string(m_airbases.size()) + (m_airbases.size() == 1 ? " airfield" : " airfields"));
}

void CRididIdiVaroDlg::ReplaceAirbases(std::vector<AirbaseInfo> airbases)
{
    // The airfield on display stays on display where the new list still has
    // it, wherever it now stands; else the list starts again at its first.
    uint32_t index = 0;
    if (const AirbaseInfo* shown = CurrentAirbase()) {
        for (uint32_t i = 0; i < airbases.size(); ++i) {
            if (airbases[i].number == shown->number && airbases[i].icao == shown->icao) {
                index = i;
                break;
            }
        }
    }
    m_airbases = std::move(airbases);
    m_currentIndex = index;
    RefreshMonoPage();
    RefreshColorPage();
}

void CRididIdiVaroDlg::ReportReloadProblem(UINT problem, const std::string& message) const
{
    if (m_reportReloadProblem) {
        m_reportReloadProblem(problem, message);
    }
}

void CRididIdiVaroDlg::OnPaint()
{
    if (!IsIconic(GetSafeHwnd())) {
        CDialog::WindowProc(WM_PAINT, 0, 0);
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(GetSafeHwnd(), &paint);
    SendMessageW(GetSafeHwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(GetSafeHwnd(), &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(GetSafeHwnd(), &paint);
}

HICON CRididIdiVaroDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CRididIdiVaroDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    if (position != nullptr) {
        position->flags &= ~SWP_SHOWWINDOW;
    }
}

void CRididIdiVaroDlg::OnExit()
{
    PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
}

void CRididIdiVaroDlg::BuildMonoPage()
{
    m_monoPage.Build(m_lcd, m_resources);
}

void CRididIdiVaroDlg::BuildColorPage()
{
    m_lcd.SelectDevice(DeviceTypeColor);
    // A picture that does not load leaves the page without one.
    m_background.LoadFromResource(m_resources);
    m_colorPage.Build(m_lcd, m_background.GetHBITMAP());
}

const AirbaseInfo* CRididIdiVaroDlg::CurrentAirbase() const
{
    return m_currentIndex < m_airbases.size() ? &m_airbases[m_currentIndex] : nullptr;
}

void CRididIdiVaroDlg::RefreshMonoPage()
{
    m_monoPage.Refresh(m_lcd, CurrentAirbase());
}

void CRididIdiVaroDlg::RefreshColorPage()
{
    m_colorPage.Refresh(m_lcd, CurrentAirbase());
}

void CRididIdiVaroDlg::HandleMonoButtons()
{
    m_lcd.SelectDevice(DeviceTypeMono);
    // One step a tick: forward wins when both are pressed.
    if (m_lcd.ButtonTriggered(kMonoForward)) {
        if (AirfieldIndex::StepForward(m_currentIndex, m_airbases.size())) {
            RefreshMonoPage();
        }
    } else if (m_lcd.ButtonTriggered(kMonoBack)) {
        if (AirfieldIndex::StepBack(m_currentIndex, m_airbases.size())) {
            RefreshMonoPage();
        }
    }
}

void CRididIdiVaroDlg::StepColor(bool forward)
{
    const bool moved = forward ? AirfieldIndex::StepForward(m_currentIndex, m_airbases.size())
                               : AirfieldIndex::StepBack(m_currentIndex, m_airbases.size());
    if (moved) {
        RefreshColorPage();
    }
}

void CRididIdiVaroDlg::HandleColorButtons()
{
    m_lcd.SelectDevice(DeviceTypeColor);
    // Independent tests: a press and a held repeat button in one tick both step.
    if (m_lcd.ButtonTriggered(kColorBack)) {
        StepColor(false);
    }
    if (m_lcd.ButtonTriggered(kColorForward)) {
        StepColor(true);
    }
    const DWORD held = m_lcd.GetCurrentButtons();
    if ((held & kColorRepeatBack) != 0) {
        StepColor(false);
    }
    if ((held & kColorRepeatForward) != 0) {
        StepColor(true);
    }
}
