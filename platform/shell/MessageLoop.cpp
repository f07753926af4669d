#include "platform/shell/MessageLoop.h"

#include <cassert>
#include <vector>

#include "platform/shell/WindowCanvas.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

namespace pistevo::shell {

namespace {

// True when tick `a` is at or after `b` on the wrapping 32-bit clock.
bool AtOrAfter(DWORD a, DWORD b)
{
    return static_cast<int32_t>(a - b) >= 0;
}

}  // namespace

// A timer keeps the beat it was set on: a late dispatch does not push the
// next one later, so the backend's own timer can keep repeating on the same
// beat instead of being set again after every dispatch. Beats missed while
// the loop was busy are skipped, not made up.
DWORD MessageLoop::NextBeat(const Timer& timer, DWORD now)
{
    if (timer.elapse == 0) {
        return now;
    }
    const DWORD late = now - timer.due;
    return timer.due + (late / timer.elapse + 1) * timer.elapse;
}

MessageLoop& MessageLoop::Instance()
{
    static MessageLoop loop;
    return loop;
}

// The loop keeps the target as a plain pointer and does not own it, so the target must live until
// DestroyWindow.
HWND MessageLoop::CreateWindow(WindowTarget* target)
{
    assert(target != nullptr);
    std::lock_guard guard(lock);
    HWND window = reinterpret_cast<HWND>(nextWindow);
    // Handles count up and are not taken back by DestroyWindow, so a stale handle does not come to
    // mean a newer window: the first is 0x10000, the second 0x10010.
    nextWindow += 0x10;
    windows[window] = Window{target};
    return window;
}

void MessageLoop::DestroyWindow(HWND window)
{
    std::lock_guard guard(lock);
    windows.erase(window);
    WindowCanvas::Forget(window);
    // Messages and timers go under the same lock as the window, so no other thread can post to it
    // between these steps.
    std::erase_if(posted, [window](const Posted& item) { return item.window == window; });
    std::erase_if(timers, [window](const auto& entry) { return entry.first.first == window; });
}

bool MessageLoop::Exists(HWND window) const
{
    std::lock_guard guard(lock);
    return windows.contains(window);
}

WindowTarget* MessageLoop::TargetOf(HWND window) const
{
    std::lock_guard guard(lock);
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.target;
}

LRESULT MessageLoop::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler runs without the lock, so that other threads can post and
    // the handler itself can reach the loop.
    WindowTarget* target = TargetOf(window);
    return target == nullptr ? 0 : target->HandleMessage(window, message, wParam, lParam);
}

bool MessageLoop::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard guard(lock);
    if (!windows.contains(window)) {
        return false;
    }
    posted.push_back(Posted{window, message, wParam, lParam});
    return true;
}

void MessageLoop::PostQuit(int exitCode)
{
    std::lock_guard guard(lock);
    quitRequested = true;
    // A later request replaces the code of an earlier one.
    quitCode = exitCode;
}

bool MessageLoop::QuitRequested() const
{
    std::lock_guard guard(lock);
    return quitRequested;
}

int MessageLoop::QuitCode() const
{
    std::lock_guard guard(lock);
    return quitCode;
}

void MessageLoop::ClearQuit()
{
    std::lock_guard guard(lock);
    quitRequested = false;
    quitCode = 0;
}

bool MessageLoop::SetVisible(HWND window, bool visible)
{
    std::lock_guard guard(lock);
    const auto found = windows.find(window);
    if (found == windows.end()) {
        return false;
    }
    // False can mean that the window was hidden or, from the return above, that it does not exist.
    return std::exchange(found->second.visible, visible);
}

bool MessageLoop::IsVisible(HWND window) const
{
    std::lock_guard guard(lock);
    const auto found = windows.find(window);
    return found != windows.end() && found->second.visible;
}

bool MessageLoop::SetIconic(HWND window, bool iconic)
{
    std::lock_guard guard(lock);
    Window* found = Find(window);
    if (found != nullptr) {
        found->iconic = iconic;
    }
    return found != nullptr;
}

bool MessageLoop::IsIconic(HWND window) const
{
    std::lock_guard guard(lock);
    const Window* found = Find(window);
    return found != nullptr && found->iconic;
}

bool MessageLoop::SetClientSize(HWND window, SIZE size)
{
    std::lock_guard guard(lock);
    Window* found = Find(window);
    if (found != nullptr) {
        found->client = size;
    }
    return found != nullptr;
}

SIZE MessageLoop::ClientSize(HWND window) const
{
    std::lock_guard guard(lock);
    const Window* found = Find(window);
    return found != nullptr ? found->client : SIZE{0, 0};
}

// The pointer leads into the map, so it may be used only until the caller releases the lock:
// DestroyWindow could erase the record after that.
MessageLoop::Window* MessageLoop::Find(HWND window)
{
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

const MessageLoop::Window* MessageLoop::Find(HWND window) const
{
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

bool MessageLoop::SetTimer(HWND window, UINT_PTR id, UINT elapse)
{
    std::lock_guard guard(lock);
    if (!windows.contains(window)) {
        return false;
    }
    // Setting an id that the window already uses replaces its period and starts it afresh from
    // now.
    timers[{window, id}] = Timer{elapse, GetTickCount() + elapse};
    return true;
}

bool MessageLoop::KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard guard(lock);
    return timers.erase({window, id}) > 0;
}

std::optional<DWORD> MessageLoop::NextTimerDelay() const
{
    std::lock_guard guard(lock);
    const DWORD now = GetTickCount();
    std::optional<DWORD> next;
    for (const auto& [key, timer] : timers) {
        // The unsigned difference stays right across the wrap of the clock: with now at 0xFFFFFFF0
        // and due at 0x10 it gives 32.
        const DWORD delay = AtOrAfter(now, timer.due) ? 0 : timer.due - now;
        if (!next || delay < *next) {
            next = delay;
        }
    }
    return next;
}

bool MessageLoop::HasTimer(const TimerKey& key) const
{
    std::lock_guard guard(lock);
    return timers.contains(key);
}

bool MessageLoop::DispatchOnePosted()
{
    Posted item{};
    {
        std::lock_guard guard(lock);
        if (posted.empty()) {
            return false;
        }
        // Taken off the queue before it is sent, so a handler that dispatches in its turn gets the
        // next message, not this one again.
        item = posted.front();
        posted.pop_front();
    }
    // The window may be destroyed by now; Send then finds no target and returns 0, but the message
    // still counts as dispatched.
    Send(item.window, item.message, item.wParam, item.lParam);
    return true;
}

void MessageLoop::DispatchDueTimers()
{
    // Collected first: a handler may set, kill or destroy while we go.
    std::vector<TimerKey> due;
    {
        std::lock_guard guard(lock);
        const DWORD now = GetTickCount();
        for (auto& [key, timer] : timers) {
            if (AtOrAfter(now, timer.due)) {
                timer.due = NextBeat(timer, now);
                due.push_back(key);
            }
        }
    }
    for (const auto& key : due) {
        if (HasTimer(key)) {
            Send(key.first, WM_TIMER, key.second, 0);
        }
    }
}

}  // namespace pistevo::shell
