#pragma once
// A test on one applet session (see AppletSession).

#include <gtest/gtest.h>

#include "tests/applet/AppletSession.h"

class AppletFixture : public ::testing::Test, public AppletSession {
protected:
    // The session's, not the test framework's own Run.
    using AppletSession::Run;
};
