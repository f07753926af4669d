#pragma once
// The shell backend of the tests. It runs the modal loop on the virtual clock:
// posted messages first, then the test's idle step, then time jumps to the
// next timer. It records what would reach the user (tray icon calls, popups)
// as short lines, and answers popups with the command a test chose.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/ShellBackend.h"

namespace pistevo::shell {

class RecordingShell final : public ShellBackend {
public:
    // Installed for as long as it lives; the previous backend comes back after.
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    // Runs once per turn of the loop (a timer dispatch, or a wait below),
    // when the loop has nothing else to dispatch and before time moves on,
    // with the number of turns so far.
    void OnIdle(std::function<void(int turns)> step) { idleStep = std::move(step); }
    // A loop whose window has stopped its timers, or set one further off,
    // waits for the world, here the idle step: the clock moves on by at most
    // `milliseconds` at a time, and each such wait counts as a turn. Without
    // it a loop with no timer set has run away, and one timer's delay is
    // one turn however long it is.
    void WaitAtMost(DWORD milliseconds) { longestWait = milliseconds; }
    // The item the next popup returns; without one a popup is dismissed.
    void ChooseFromNextPopup(UINT command) { nextChoice = command; }
    void SetCursor(POINT point) { cursor = point; }
    // What the notification area answers; TRUE unless told otherwise.
    void SetNotifyResult(BOOL result) { notifyResult = result; }

    // "Icon add id 128 flags 7 tip Pistevo", "Icon modify id 128 flags 16 ...",
    // "Icon menu id 128: About... 57664, -, Exit 57665",
    // "Popup at 12,34: About... 57664, -, Exit 57665",
    // "Critical notification Pistevo: TEXT", "Standing notification 1 Pistevo:
    // TEXT", "Standing notification 1 closed", "Loop ran away".
    const std::vector<std::string>& Calls() const { return calls; }
    const std::vector<NOTIFYICONDATAW>& IconData() const { return iconData; }
    // Whether an icon is in the notification area now.
    bool IconShown() const { return iconShown; }
    int TimerTicks() const { return ticks; }
    // Timer dispatches and waits without a timer.
    int Turns() const { return turns; }
    // True when a loop stopped itself: nothing could ever end it, or it ran
    // past its step limit.
    bool RanAway() const { return ranAway; }

    void RunModalLoop(MessageLoop& loop, const std::function<bool()>& ended) override;
    void Wake() override {}
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) override;
    BOOL NotifyIconMenu(HWND window, UINT id, const Menu& popup) override;
    void TrackPopupMenu(const Menu& popup, POINT at, HWND owner) override;
    POINT CursorPos() override { return cursor; }
    BOOL NotifyCritical(const std::u16string& title, const std::u16string& text, HICON icon, bool runEnds) override;
    BOOL NotifyStanding(UINT topic, const std::u16string& title, const std::u16string& text, HICON icon) override;
    BOOL CloseStanding(UINT topic) override;

private:
    // A loop that never ends would hang the test: about an hour of ticks.
    static constexpr int kMaxSteps = 120'000;

    bool Finished(MessageLoop& loop, const std::function<bool()>& ended) const;
    bool Step(MessageLoop& loop, const std::function<bool()>& ended);

    ShellBackend* previous = nullptr;
    std::function<void(int)> idleStep;
    std::optional<UINT> nextChoice;
    POINT cursor{0, 0};
    BOOL notifyResult = TRUE;
    std::vector<std::string> calls;
    std::vector<NOTIFYICONDATAW> iconData;
    bool iconShown = false;
    int ticks = 0;
    int turns = 0;
    int idleTurn = -1;
    std::optional<DWORD> longestWait;
    bool ranAway = false;
};

}  // namespace pistevo::shell
