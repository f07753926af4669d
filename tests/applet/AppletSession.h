#pragma once
// The controller on the fake LCD service, the recording shell and the virtual
// clock. Run() goes through the whole modal life: start-up, ticks, "Exit" and
// the window's end, with the test's own steps between ticks. A test that needs
// two lives on fresh services makes two sessions one after the other.

#include <functional>
#include <memory>
#include <string>

#include "applet/CRididIdiVaroDlg.h"
#include "platform/kernel/VirtualClock.h"
#include "platform/shell/recording/RecordingShell.h"
#include "tests/lcd/facade/FakeKeyboards.h"

class AppletSession {
public:
    AppletSession();

    // The source tree's file, e.g. "tests/applet/fixtures/three.xml".
    static std::string SourceFile(const std::string& relative);

    // A controller of the file; Run() starts it.
    void MakeController(const std::string& airfieldsFile);

    // Runs until `ticks` ticks' time has passed, calling `step(tick)`
    // whenever the loop is idle before the next tick (tick counts the ticks
    // done, and the ticks' time that passed while they were stopped), then
    // chooses "Exit" from the tray menu. Returns the quit code (0 without a
    // quit request).
    int Run(int ticks, const std::function<void(int)>& step = {});

    // The text on a text object of either kind.
    static std::u16string TextOf(CLCDBase* object);

    pistevo::VirtualClock clock;
    FakeKeyboards service;
    pistevo::shell::RecordingShell shell;
    std::unique_ptr<CRididIdiVaroDlg> controller;
};
