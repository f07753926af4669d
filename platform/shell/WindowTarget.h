#pragma once
// What a window is on this platform: a target for messages. The shell's
// windows have no picture of their own; their owner handles what arrives.

#include "platform/win32/types.h"

namespace pistevo::shell {

class WindowTarget {
public:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~WindowTarget() = default;
};

}  // namespace pistevo::shell
