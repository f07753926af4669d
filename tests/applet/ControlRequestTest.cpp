// The controller's side of the control channel that a test can drive without
// another process: a channel that cannot listen is told as a reload problem
// is, and the run goes on. (The round trip through a running applet is in
// EndToEndTest.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/ControlSocket.h"
#include "tests/applet/AppletFixture.h"

namespace {

class ControlRequestTest : public AppletFixture {};

TEST_F(ControlRequestTest, AChannelThatCannotListenIsToldAndTheRunGoesOn)
{
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    MakeController(SourceFile("tests/applet/fixtures/three.xml"));
    std::vector<std::string> problems;
    controller->OnReloadProblem([&](UINT problem, const std::string& message) {
        EXPECT_EQ(problem, CRididIdiVaroDlg::kNoControl);
        problems.push_back(message);
    });
    const std::string path(200, 'x');  // longer than a socket's path may be
    pistevo::shell::ControlSocket control(path);
    controller->AnswerControl(control);
    EXPECT_EQ(Run(3), 0);
    EXPECT_EQ(problems, std::vector<std::string>{"pistevo: cannot listen on " + path +
                                                 ": File name too long; pistevo --show cannot reach this applet"});
}

}  // namespace
