#pragma once
// A connection to the fake service on a virtual clock. TestConnection makes
// recording outputs, and its connect waits until the service has delivered
// what it announced, so that the first Update sees the devices deterministically.

#include "lcd/device/CLCDConnection.h"
#include "platform/kernel/VirtualClock.h"
#include "tests/lcd/device/DeviceLinkDoubles.h"
#include "tests/lcd/device/FakeServiceFixture.h"

class TestConnection : public CLCDConnection {
public:
    TestConnection(EventLog& log, FakeServiceControl& fake) : log(log), fake(fake) {}
    CLCDOutput* CreateMonoOutput() override { return new RecordingOutput(log); }
    CLCDOutput* CreateColorOutput() override { return new RecordingOutput(log); }
    DWORD Connect() override
    {
        DWORD status = CLCDConnection::Connect();
        fake.WaitDelivered(5000);
        return status;
    }

private:
    EventLog& log;
    FakeServiceControl& fake;
};

class ConnectionFixture : public FakeServiceFixture {
protected:
    static ConnectContext ContextFor(DWORD capabilities)
    {
        ConnectContext context{};
        context.name = u"Pistevo test";
        context.options1 = 1;
        context.connection = -1;
        context.capabilities = capabilities;
        return context;
    }

    // Waits for the service's thread to deliver everything queued so far.
    void Deliver() { ASSERT_TRUE(fake->WaitDelivered(5000)); }

    pistevo::VirtualClock clock;
    EventLog log;
};
