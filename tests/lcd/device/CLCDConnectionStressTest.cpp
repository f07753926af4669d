// The service's thread storms notifications and soft-button words while the
// user-interface thread runs Update: every event arrives, once, in the order
// the service sent it.

#include "tests/lcd/device/ConnectionFixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <vector>

namespace {

constexpr uint32_t stormCode = 1000;  // not a code the connection acts on
constexpr uint32_t stormEvents = 20000;
constexpr uint32_t stormBatch = 50;

// Records the sequence number each event carries, in the order Update hands
// them on: a notification carries it in param1, a soft-button word is it.
class SequenceConnection : public TestConnection {
public:
    using TestConnection::TestConnection;

    void OnNotification(DWORD code, DWORD param1) override
    {
        if (code == stormCode)
            received.push_back(param1);
        TestConnection::OnNotification(code, param1);
    }

    // Only the monochrome device's words are numbered.
    void OnSoftButtons(int device, DWORD buttons) override
    {
        if (GetMonoOutput()->device == device)
            received.push_back(buttons);
        TestConnection::OnSoftButtons(device, buttons);
    }

    std::vector<uint32_t> received;
};

class CLCDConnectionStressTest : public ConnectionFixture {};

TEST_F(CLCDConnectionStressTest, StormArrivesWholeAndInOrderWhileUpdateRuns)
{
    SequenceConnection connection(log, *fake);
    RecordingPage page(log, "A");
    fake->SetPresentDevices({DeviceTypeMono});
    ASSERT_TRUE(connection.Initialize(ContextFor(CapabilityMono), nullptr));
    ASSERT_NE(connection.GetMonoOutput()->device, -1);
    connection.GetMonoOutput()->currentPage = &page;

    // Batches keep the service's thread delivering while Update takes events
    // off the queue.
    for (uint32_t sequence = 0; sequence < stormEvents; ++sequence) {
        if (sequence % 2)
            fake->QueueSoftButtons(DeviceTypeMono, sequence);
        else
            fake->QueueNotification(stormCode, sequence, 0);
        if (sequence % stormBatch == stormBatch - 1)
            connection.Update();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (connection.received.size() < stormEvents && std::chrono::steady_clock::now() < deadline)
        connection.Update();
    ASSERT_TRUE(fake->WaitDelivered(5000));
    connection.Update();

    std::vector<uint32_t> expected(stormEvents);
    for (uint32_t sequence = 0; sequence < stormEvents; ++sequence)
        expected[sequence] = sequence;
    EXPECT_EQ(connection.received, expected);
    EXPECT_EQ(fake->Dropped(), 0u);
    EXPECT_EQ(connection.GetMonoOutput()->buttonState, stormEvents - 1) << "the last word is the one kept";
    connection.Shutdown();
}

// The colour keyboard comes and goes during the storm, so that its device is
// closed and opened on this thread while the service's thread delivers: the
// numbered stream is still whole, and the colour device ends where the last
// notification left it.
TEST_F(CLCDConnectionStressTest, DevicesComeAndGoDuringTheStorm)
{
    SequenceConnection connection(log, *fake);
    fake->SetPresentDevices({DeviceTypeMono, DeviceTypeColor});
    ASSERT_TRUE(connection.Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));
    ASSERT_NE(connection.GetColorOutput()->device, -1);

    std::vector<uint32_t> expected;
    bool colorPresent = true;
    for (uint32_t sequence = 0; sequence < stormEvents; ++sequence) {
        switch (sequence % 4) {
        case 0:
            fake->QueueNotification(stormCode, sequence, 0);
            expected.push_back(sequence);
            break;
        case 1:
            fake->QueueSoftButtons(DeviceTypeMono, sequence);
            expected.push_back(sequence);
            break;
        case 2:
            fake->QueueSoftButtons(DeviceTypeColor, SoftButtonColor0);
            break;
        case 3:
            colorPresent = !colorPresent;
            fake->QueueNotification(colorPresent ? NotifyDeviceArrival : NotifyDeviceRemoval, DeviceTypeColor, 0);
            break;
        }
        if (sequence % stormBatch == stormBatch - 1)
            connection.Update();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (connection.received.size() < expected.size() && std::chrono::steady_clock::now() < deadline)
        connection.Update();
    ASSERT_TRUE(fake->WaitDelivered(5000));
    connection.Update();

    EXPECT_EQ(connection.received, expected);
    EXPECT_EQ(connection.GetColorOutput()->device != -1, colorPresent);
    connection.Shutdown();
}

}  // namespace
