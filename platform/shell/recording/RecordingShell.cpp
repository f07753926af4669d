/*
 * Runs a modal loop without a desktop and logs what the shell is asked to show. RunModalLoop
 * repeats Step until the loop is over; a step takes a posted message before the idle step, and the
 * idle step before a move of the clock. What the idle step posts or changes is therefore seen
 * before time passes. The shell calls and a runaway loop append to the same list, so a test can
 * check their order across kinds.
 */
#include "platform/shell/recording/RecordingShell.h"

#include <sstream>

#include "platform/kernel/AnsiCodePage.h"
#include "platform/win32/kernel.h"

namespace pistevo::shell {

namespace {

// The bound covers a field filled to its last unit, which has no terminator to stop at.
std::string Narrow(const WCHAR* text, size_t capacity)
{
    std::string out;
    for (size_t i = 0; i < capacity && text[i] != u'\0'; ++i) {
        // The recorded texts are the applet's own, plain ASCII; anything else
        // shows as '?', which a test would notice.
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    }
    return out;
}

const char* MessageName(DWORD message)
{
    switch (message) {
    case NIM_ADD:
        return "add";
    case NIM_MODIFY:
        return "modify";
    default:
        return "delete";
    }
}

// " About... 57664, -, Exit 57665"
std::string ItemsOf(const Menu& popup)
{
    std::string line;
    const char* separator = " ";
    for (const MenuItem& item : popup.items) {
        line += separator;
        separator = ", ";
        line += item.separator ? "-" : Narrow(item.text.c_str(), item.text.size()) + " " + std::to_string(item.command);
    }
    return line;
}

}  // namespace

RecordingShell::RecordingShell()
{
    // Each test's loop starts without the quit request an earlier run left.
    MessageLoop::Instance().ClearQuit();
    previous = Install(this);
}

// Shells that overlap must be destroyed in reverse order of construction, since each puts back the
// backend it found.
RecordingShell::~RecordingShell()
{
    Install(previous);
}

bool RecordingShell::Finished(MessageLoop& loop, const std::function<bool()>& ended) const
{
    return ended() || loop.QuitRequested();
}

void RecordingShell::RunModalLoop(MessageLoop& loop, const std::function<bool()>& ended)
{
    // Dispatched messages count as steps too, so windows that keep posting to each other also
    // reach the limit.
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!Step(loop, ended)) {
            return;
        }
    }
    calls.push_back("Loop ran away");
    ranAway = true;
}

// One turn of the loop; false when the loop is over.
bool RecordingShell::Step(MessageLoop& loop, const std::function<bool()>& ended)
{
    if (ended()) {
        return false;
    }
    if (loop.DispatchOnePosted()) {
        return true;
    }
    // A quit request is seen once the messages posted before it are handled.
    if (loop.QuitRequested()) {
        return false;
    }
    // `turns` changes only when the clock moves, so the idle step runs once per turn however many
    // messages are dispatched in it; `idleTurn` starts at -1 to let turn 0 through.
    if (idleStep && idleTurn != turns) {
        idleTurn = turns;
        idleStep(turns);
        if (Finished(loop, ended) || loop.DispatchOnePosted()) {
            return true;
        }
    }
    const auto delay = loop.NextTimerDelay();
    // With a limit of 100 ms and a timer due in 250 ms, two waits of 100 ms pass without a timer
    // dispatch, then the last 50 ms take the timer branch below: three turns, one tick.
    if (longestWait && (!delay || *delay > *longestWait)) {
        Sleep(*longestWait);
        ++turns;
        return true;
    }
    // The idle step has had its chance and no timer is set, so nothing is left that could move
    // this loop on.
    if (!delay) {
        calls.push_back("Loop ran away");
        ranAway = true;
        return false;
    }
    Sleep(*delay);  // the virtual clock jumps
    loop.DispatchDueTimers();
    ++ticks;
    ++turns;
    return true;
}

BOOL RecordingShell::NotifyIcon(DWORD message, const NOTIFYICONDATAW& data)
{
    std::ostringstream line;
    line << "Icon " << MessageName(message) << " id " << data.uID << " flags " << data.uFlags;
    if ((data.uFlags & NIF_TIP) != 0) {
        line << " tip " << Narrow(data.szTip, std::size(data.szTip));
    }
    if ((data.uFlags & NIF_INFO) != 0) {
        line << " title " << Narrow(data.szInfoTitle, std::size(data.szInfoTitle)) << " timeout " << data.uTimeout
             << " info-flags " << data.dwInfoFlags;
    }
    // Logged before the result is looked at: a refused call still appears in both lists, while
    // `iconShown` stays as it was.
    calls.push_back(line.str());
    iconData.push_back(data);
    if (notifyResult == FALSE) {
        return FALSE;
    }
    if (message == NIM_ADD) {
        iconShown = true;
    } else if (message == NIM_DELETE) {
        iconShown = false;
    }
    return TRUE;
}

BOOL RecordingShell::NotifyIconMenu(HWND window, UINT id, const Menu& popup)
{
    (void)window;
    calls.push_back("Icon menu id " + std::to_string(id) + ":" + ItemsOf(popup));
    return TRUE;
}

void RecordingShell::TrackPopupMenu(const Menu& popup, POINT at, HWND owner)
{
    std::ostringstream line;
    line << "Popup at " << at.x << "," << at.y << ":" << ItemsOf(popup);
    calls.push_back(line.str());
    // The choice is posted, so the owner gets the command from its loop after this call has
    // returned; the reset leaves the next popup dismissed.
    if (nextChoice) {
        PostMessageW(owner, WM_COMMAND, *nextChoice, 0);
        nextChoice.reset();
    }
}

BOOL RecordingShell::NotifyCritical(const std::u16string& title, const std::u16string& text, HICON icon, bool runEnds)
{
    (void)icon;
    calls.push_back(std::string("Critical notification ") + (runEnds ? "(run ends) " : "") +
                    Narrow(title.c_str(), title.size()) + ": " + Narrow(text.c_str(), text.size()));
    return notifyResult;
}

BOOL RecordingShell::NotifyStanding(UINT topic, const std::u16string& title, const std::u16string& text, HICON icon)
{
    (void)icon;
    calls.push_back("Standing notification " + std::to_string(topic) + " " + Narrow(title.c_str(), title.size()) +
                    ": " + Narrow(text.c_str(), text.size()));
    return notifyResult;
}

BOOL RecordingShell::CloseStanding(UINT topic)
{
    calls.push_back("Standing notification " + std::to_string(topic) + " closed");
    return notifyResult;
}

}  // namespace pistevo::shell
