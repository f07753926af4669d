#include "tests/applet/AppletSession.h"

#include "applet/resources/AppletResources.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "platform/shell/MessageLoop.h"
#include "tests/lcd/facade/FacadeFixture.h"

std::string AppletSession::SourceFile(const std::string& relative)
{
    return std::string(PISTEVO_SOURCE_DIR) + "/" + relative;
}

AppletSession::AppletSession()
{
    // The controller stops its ticks while nothing on the LCDs can change,
    // or sleeps over beats on which nothing can, and the service's thread or
    // the test's steps may wake them a moment later (keyboards it announces
    // late on a loaded machine, a press): a turn of the loop is then one
    // tick's time without a tick, not the end of the loop, so that the steps
    // come on every beat as they would with a tick on each.
    shell.WaitAtMost(CRididIdiVaroDlg::kTickMilliseconds);
}

void AppletSession::MakeController(const std::string& airfieldsFile)
{
    controller = std::make_unique<CRididIdiVaroDlg>(AppletResources(), AirfieldsLocation::Named(airfieldsFile));
}

int AppletSession::Run(int ticks, const std::function<void(int)>& step)
{
    bool exitChosen = false;
    const int first = shell.Turns();
    shell.OnIdle([&](int total) {
        const int tick = total - first;
        if (tick == 0) {
            // The keyboards present at connect are announced from the
            // service's thread; the first tick opens them once they are in.
            service.WaitDelivered();
        }
        if (step) {
            step(tick);
        }
        if (tick >= ticks && !exitChosen) {
            // The user's way out: a right click on the icon, then "Exit".
            exitChosen = true;
            shell.ChooseFromNextPopup(CRididIdiVaroDlg::kExitCommand);
            PostMessageW(controller->GetSafeHwnd(), CRididIdiVaroDlg::kTrayMessage, CRididIdiVaroDlg::kTrayIconId,
                         WM_RBUTTONUP);
        }
    });
    controller->DoModal();
    return pistevo::shell::MessageLoop::Instance().QuitCode();
}

std::u16string AppletSession::TextOf(CLCDBase* object)
{
    if (auto* streaming = dynamic_cast<CLCDStreamingText*>(object)) {
        return StreamingTextOf(*streaming);
    }
    auto* text = dynamic_cast<CLCDText*>(object);
    return text != nullptr && text->GetText() != nullptr ? std::u16string(text->GetText()) : u"<no text object>";
}
