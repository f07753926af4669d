// The service wrapper against real shared libraries: the fake service, and
// libraries that are broken in one way each.

#include "tests/lcd/device/FakeServiceFixture.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Calls the service wrapper's free functions and compares their statuses with the calls the fake
// library recorded, so each test sees both what the caller gets and what reached the service. The
// wrapper keeps its state, started or stopped and which library or table is in use, for the whole
// process. Tests on the fixture therefore start from the fake's path in LCD_SERVICE_LIBRARY and
// are stopped and unloaded by TearDown. The plain tests near the end manage the variable and the
// unload themselves.
class LcdManagerTest : public FakeServiceFixture {};

TEST_F(LcdManagerTest, StartsOnceAndStopsWithTheServiceThread)
{
    EXPECT_EQ(ServiceStart(), 0u);
    EXPECT_TRUE(fake->ThreadRunning());
    // The wrapper answers the second start itself: the call list below holds a single "Start".
    EXPECT_EQ(ServiceStart(), uint32_t(ERROR_ALREADY_INITIALIZED));

    EXPECT_EQ(ServiceStop(), 0u);
    EXPECT_FALSE(fake->ThreadRunning());
    EXPECT_EQ(ServiceStop(), 0u) << "a second stop reaches nothing";
    EXPECT_THAT(fake->Calls(), ElementsAre("Start", "Stop"));
    // The status comes back even for a null context, because a stopped wrapper has no service to
    // hand it to.
    EXPECT_EQ(ServiceConnect(nullptr), uint32_t(ERROR_SERVICE_NOT_ACTIVE));
}

TEST_F(LcdManagerTest, CallsBeforeStartAnswerNotActiveWithoutReachingTheService)
{
    ConnectContext connect{};
    OpenContext open{};
    DeviceBitmapMono frame{};
    const std::pair<const char*, std::function<uint32_t()>> calls[] = {
        {"connect", [&] { return ServiceConnect(&connect); }},
        {"disconnect", [] { return ServiceDisconnect(10); }},
        {"open", [&] { return ServiceOpenDevice(&open); }},
        {"close", [] { return ServiceCloseDevice(100); }},
        {"send", [&] { return ServiceSendBitmap(100, &frame.header, PriorityDefault); }},
        {"flag", [] { return ServiceSetDeviceFlag(100, 0); }},
    };
    // Loaded but not started, so the answers below come from the missing start and not from a
    // missing library. Loading alone records no call either.
    ASSERT_TRUE(LoadServiceLibrary());
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), uint32_t(ERROR_SERVICE_NOT_ACTIVE)) << name;
    EXPECT_THAT(fake->Calls(), IsEmpty());
}

TEST_F(LcdManagerTest, ForwardsTheServiceStatusesUnchanged)
{
    ASSERT_EQ(ServiceStart(), 0u);
    ConnectContext connect{};
    // The -1 is a marker: a failed connect must leave it untouched, and the successful one
    // replaces it with 10.
    connect.connection = -1;
    fake->SetConnectStatus(RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(ServiceConnect(&connect), uint32_t(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(connect.connection, -1);
    fake->SetConnectStatus(0);
    ASSERT_EQ(ServiceConnect(&connect), 0u);
    EXPECT_EQ(connect.connection, 10);

    OpenContext open{connect.connection, DeviceTypeMono, nullptr, nullptr, -1};
    // The refused open uses up no handle: the next one still gets 100, the first device number.
    fake->SetOpenStatus(DeviceTypeMono, 31);
    EXPECT_EQ(ServiceOpenDevice(&open), 31u);
    fake->SetOpenStatus(DeviceTypeMono, 0);
    ASSERT_EQ(ServiceOpenDevice(&open), 0u);
    EXPECT_EQ(open.device, 100);

    DeviceBitmapMono frame{};
    frame.header.format = BitmapFormatMono;
    fake->SetSendStatus(RPC_S_PROTOCOL_ERROR);
    EXPECT_EQ(ServiceSendBitmap(open.device, &frame.header, 7), uint32_t(RPC_S_PROTOCOL_ERROR));
    // The scripted 1728 is still set here, yet the unknown handle 555 answers 1167, so the two
    // sends show two different statuses passing through.
    EXPECT_EQ(ServiceSendBitmap(555, &frame.header, 7), uint32_t(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(ServiceSetDeviceFlag(open.device, 3), 0u);
    EXPECT_EQ(ServiceCloseDevice(open.device), 0u);
    EXPECT_EQ(ServiceDisconnect(connect.connection), 0u);
    // Failed attempts are recorded too, with the status in decimal, and the order must match
    // exactly.
    EXPECT_THAT(fake->Calls(),
                ElementsAre("Start", "Connect failed 1722", "Connect 10", "Open 1 on 10 failed 31",
                            "Open 1 on 10 -> 100", "Send 100 format 1 priority 7 failed 1728",
                            "Send 555 format 1 priority 7 failed 1167", "Flag 100 3", "Close 100", "Disconnect 10"));
}

TEST_F(LcdManagerTest, FailedServiceStartStillCountsAsStartedUntilStopped)
{
    // The service's own 1064 is returned, but the wrapper counts as started from then on. A caller
    // must still stop it before it can start again.
    fake->SetStartStatus(1064);
    EXPECT_EQ(ServiceStart(), 1064u);
    EXPECT_EQ(ServiceStart(), uint32_t(ERROR_ALREADY_INITIALIZED));
    ConnectContext connect{};
    EXPECT_EQ(ServiceConnect(&connect), 0u) << "calls reach the service after its failed start";
    EXPECT_EQ(ServiceStop(), 0u);
    EXPECT_THAT(fake->Calls(), ElementsAre("Start failed 1064", "Connect 10", "Stop"));
}

// A service of version 6 gets the area with the frame; one that speaks
// version 5 only is never asked for slot 27 and gets the frame alone.
TEST_F(LcdManagerTest, TheAreaOfAFrameReachesOnlyAServiceOfVersionSix)
{
    for (const bool version6 : {true, false}) {
        SCOPED_TRACE(version6 ? "version 6" : "version 5");
        fake->Reset();
        fake->SpeakVersion6(version6);
        ASSERT_EQ(ServiceStart(), 0u);
        ConnectContext connect{};
        ASSERT_EQ(ServiceConnect(&connect), 0u);
        OpenContext open{connect.connection, DeviceTypeMono, nullptr, nullptr, -1};
        ASSERT_EQ(ServiceOpenDevice(&open), 0u);
        DeviceBitmapMono frame{};
        frame.header.format = BitmapFormatMono;
        // This first frame is all zero, so the 255 checked below can only come from the second
        // send.
        ASSERT_EQ(ServiceSendBitmap(open.device, &frame.header, 7), 0u);
        const ServiceRect area[] = {{0, 2, 160, 4}, {10, 30, 20, 43}};
        frame.pixels[3 * LCD_MONO_WIDTH + 5] = 255;
        EXPECT_EQ(ServiceSendBitmapArea(open.device, &frame.header, 7, area, 2), 0u);
        const std::string expected = version6 ? "Send 100 format 1 priority 7 area 2" : "Send 100 format 1 priority 7";
        EXPECT_EQ(fake->Calls().back(), expected);
        // The changed pixel, column 5 of row 3, must arrive in both passes; version 5 loses only
        // the area, not the content.
        EXPECT_EQ(fake->ShownFrames().back().pixels[3 * LCD_MONO_WIDTH + 5], 255);
        // Without this stop the second pass would get ERROR_ALREADY_INITIALIZED from its start.
        ASSERT_EQ(ServiceStop(), 0u);
    }
}

// One library that cannot be used: name becomes the test's suffix, so it may hold only characters
// that GoogleTest accepts there, path goes into LCD_SERVICE_LIBRARY, and reason is a part of the
// expected error text.
struct LoadFailure {
    const char* name;
    const char* path;
    const char* reason;
};

class LcdManagerLoadFailureTest : public FakeServiceFixture, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LcdManagerLoadFailureTest, ReportsTheReasonAndKeepsNothingLoaded)
{
    const LoadFailure& failure = GetParam();
    // Replaces the good path that SetUp has set, and must come before the start that reads it.
    setenv("LCD_SERVICE_LIBRARY", failure.path, 1);

    EXPECT_EQ(ServiceStart(), uint32_t(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_THAT(GetServiceLoadError(), HasSubstr(failure.path));
    EXPECT_THAT(GetServiceLoadError(), HasSubstr(failure.reason));
    // RTLD_NOLOAD returns a handle only for a library already in the process, so null shows that
    // the failed load released what it had opened.
    EXPECT_EQ(dlopen(failure.path, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library was left loaded";
    EXPECT_EQ(ServiceConnect(nullptr), uint32_t(ERROR_SERVICE_NOT_ACTIVE)) << "a failed load starts nothing";

    // The failure must not stick: with a good path the same process starts normally and the error
    // text is emptied.
    setenv("LCD_SERVICE_LIBRARY", FAKE_SERVICE_PATH, 1);
    EXPECT_EQ(ServiceStart(), 0u) << "a later start loads a good library";
    EXPECT_EQ(GetServiceLoadError(), "");
}

// The cases fail one stage later each time: opening the file, finding GetInterface, getting a
// table from it, and finding every needed function in that table.
INSTANTIATE_TEST_SUITE_P(
    Libraries, LcdManagerLoadFailureTest,
    ::testing::Values(LoadFailure{"Missing", "/nonexistent/liblcd-nothing.so", "No such file"},
                      LoadFailure{"NoEntry", BROKEN_NO_ENTRY_PATH, "undefined symbol: GetInterface"},
                      LoadFailure{"NoTable", BROKEN_NO_TABLE_PATH, "GetInterface(5) returned no table"},
                      LoadFailure{"IncompleteTable", BROKEN_INCOMPLETE_TABLE_PATH,
                                  "the table has no ServiceSendBitmap"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

// A table handed in directly, standing in for a library. Its stop fails, so
// that the test sees the service's own stop status come back.
constexpr uint32_t directStopStatus = 1115;
// The counters show that start and stop went through the handed table.
int directStarts = 0;
int directStops = 0;
uint32_t DirectStart()
{
    return ++directStarts, 0;
}
uint32_t DirectStop()
{
    return ++directStops, directStopStatus;
}
// This and the functions below only fill slots of the table; the test itself calls just start and
// stop.
uint32_t DirectConnect(ConnectContext*)
{
    return 0;
}
// Serves both disconnect and close, which take a single handle and so share a signature.
uint32_t DirectHandle(int32_t)
{
    return 0;
}
uint32_t DirectSend(int32_t, const DeviceBitmap*, uint32_t)
{
    return 0;
}
uint32_t DirectFlag(int32_t, int32_t)
{
    return 0;
}
uint32_t DirectOpen(OpenContext*)
{
    return 0;
}

TEST_F(LcdManagerTest, UsesAHandedTableWithoutLoadingAndForgetsItAtStop)
{
    ServiceFunctionTable table{};
    table.ServiceStart = DirectStart;
    table.ServiceStop = DirectStop;
    table.ServiceConnect = DirectConnect;
    table.ServiceDisconnect = DirectHandle;
    table.ServiceCloseDevice = DirectHandle;
    table.ServiceSendBitmap = DirectSend;
    table.ServiceSetDeviceFlag = DirectFlag;
    table.ServiceOpenDevice = DirectOpen;
    // With a path that cannot load, the first start can succeed only through the table, and the
    // start after the stop must fail.
    setenv("LCD_SERVICE_LIBRARY", "/nonexistent/liblcd-nothing.so", 1);

    UseServiceTable(&table);
    EXPECT_EQ(ServiceStart(), 0u);
    EXPECT_EQ(ServiceStop(), directStopStatus) << "the service's stop status, unchanged";
    EXPECT_EQ(directStarts, 1);
    EXPECT_EQ(directStops, 1);
    EXPECT_EQ(ServiceStart(), uint32_t(RPC_S_SERVER_UNAVAILABLE)) << "the next start loads a library again";
    // The fixture keeps the fake library in memory throughout, but none of these calls may land
    // there.
    EXPECT_THAT(fake->Calls(), IsEmpty());
}

// Does not use the fixture, whose own handle would keep the library in memory and make the last
// check fail.
TEST(LcdManagerUnloadTest, UnloadReleasesTheLibrary)
{
    setenv("LCD_SERVICE_LIBRARY", FAKE_SERVICE_PATH, 1);
    ASSERT_TRUE(LoadServiceLibrary());
    void* probe = dlopen(FAKE_SERVICE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(probe, nullptr) << "loaded by the wrapper";
    // A successful probe adds a reference of its own. It has to be dropped before the unload, or
    // the library would stay loaded.
    dlclose(probe);
    UnloadServiceLibrary();
    EXPECT_EQ(dlopen(FAKE_SERVICE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    unsetenv("LCD_SERVICE_LIBRARY");
}

TEST(LcdManagerSearchTest, LooksBesideTheExecutableAndNeverInTheCurrentDirectory)
{
    namespace fs = std::filesystem;
    // The build puts the bundled library beside this test, where the
    // installed layout's ${libdir}/pistevo does not exist.
    std::string executableDirectory = fs::read_symlink("/proc/self/exe").parent_path().string();
    std::string bundled = executableDirectory + "/liblcd-virtual.so";
    ASSERT_TRUE(fs::exists(bundled));
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path here = fs::temp_directory_path() / ("lcd-search-" + std::to_string(getpid()));
    fs::create_directories(here);
    // The decoy is a loadable library under the same file name as the bundled one, so a search
    // that tried the current directory would find it and succeed.
    fs::copy_file(FAKE_SERVICE_PATH, here / "liblcd-virtual.so", fs::copy_options::overwrite_existing);
    fs::path previous = fs::current_path();
    fs::current_path(here);
    // Without the variable the wrapper has to search for the library itself.
    unsetenv("LCD_SERVICE_LIBRARY");

    EXPECT_TRUE(LoadServiceLibrary()) << GetServiceLoadError();
    std::string decoy = (here / "liblcd-virtual.so").string();
    // The copy is a separate file from the bundled library, so probing its full path tells the two
    // apart.
    EXPECT_EQ(dlopen(decoy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the current directory's copy was loaded";
    void* probe = dlopen(bundled.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(probe, nullptr) << "the library beside the executable was not the one loaded";
    // Gives back the probe's reference, so that the unload below can release the library.
    if (probe)
        dlclose(probe);
    UnloadServiceLibrary();
    // Leaves the directory before deleting it, so that the process does not keep a current
    // directory that is gone.
    fs::current_path(previous);
    fs::remove_all(here);
}

}  // namespace
