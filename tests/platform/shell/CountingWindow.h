#pragma once
// A window of the message loop that counts the messages of one number posted
// to it, for tests of what another thread posts: it dispatches in real time,
// without a shell backend, until enough have arrived.

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowTarget.h"

class CountingWindow final : public pistevo::shell::WindowTarget {
public:
    explicit CountingWindow(UINT counted) : counted(counted)
    {
        window = pistevo::shell::MessageLoop::Instance().CreateWindow(this);
    }
    ~CountingWindow() { pistevo::shell::MessageLoop::Instance().DestroyWindow(window); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;

    LRESULT HandleMessage(HWND, UINT message, WPARAM what, LPARAM) override
    {
        if (message == counted) {
            ++count;
            ++byWParam[what];
        }
        return 0;
    }

    HWND Handle() const { return window; }
    int Count() const { return count; }
    // Those of them that came with `what` as their wParam.
    int Count(WPARAM what) const
    {
        const auto found = byWParam.find(what);
        return found == byWParam.end() ? 0 : found->second;
    }

    // Dispatches what is posted until `wanted` messages have arrived and
    // `busy` (when given) no longer holds, or a generous deadline passed;
    // whether they arrived.
    bool WaitFor(int wanted, const std::function<bool()>& busy = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((count < wanted || (busy && busy())) && std::chrono::steady_clock::now() < deadline) {
            if (!pistevo::shell::MessageLoop::Instance().DispatchOnePosted()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return count >= wanted;
    }

    // Dispatches whatever is posted now.
    void DispatchAll()
    {
        while (pistevo::shell::MessageLoop::Instance().DispatchOnePosted()) {
        }
    }

private:
    const UINT counted;
    HWND window = nullptr;
    int count = 0;
    std::map<WPARAM, int> byWParam;
};
