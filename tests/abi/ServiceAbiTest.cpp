// The ABI header compiled as C++, compared figure by figure with the same
// header compiled as C: a service built by either compiler must agree with the
// system on every offset it exchanges.
#include "abi/service_abi.h"
// The system includes the ABI beside its platform layer; their names must not clash.
#include "platform/win32.h"

#include "tests/abi/service_abi_layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    ServiceAbiLayoutItem item;
    size_t inCpp;
    const char* what;
};

const LayoutCase layoutCases[] = {
    {LayoutConnectContextSize, sizeof(ConnectContext), "sizeof ConnectContext"},
    {LayoutConnectContextConnection, offsetof(ConnectContext, connection), "ConnectContext.connection"},
    {LayoutConnectContextCallback, offsetof(ConnectContext, notificationCallback), "ConnectContext.callback"},
    {LayoutConnectContextCallbackContext, offsetof(ConnectContext, notificationContext), "ConnectContext.context"},
    {LayoutOpenContextSize, sizeof(OpenContext), "sizeof OpenContext"},
    {LayoutOpenContextCallback, offsetof(OpenContext, softButtonCallback), "OpenContext.callback"},
    {LayoutOpenContextDevice, offsetof(OpenContext, device), "OpenContext.device"},
    {LayoutMonoBitmapSize, sizeof(DeviceBitmapMono), "sizeof DeviceBitmapMono"},
    {LayoutColorBitmapSize, sizeof(DeviceBitmapColor), "sizeof DeviceBitmapColor"},
    {LayoutTableSize, sizeof(ServiceFunctionTable), "sizeof ServiceFunctionTable"},
    {LayoutTableSendBitmap, offsetof(ServiceFunctionTable, ServiceSendBitmap), "slot ServiceSendBitmap"},
    {LayoutTableOpenDevice, offsetof(ServiceFunctionTable, ServiceOpenDevice), "slot ServiceOpenDevice"},
    {LayoutCodeSize, sizeof(BitmapFormatColor), "sizeof an enum code"},
};

TEST(ServiceAbi, CAndCppAgreeOnEveryLayoutFigure)
{
    for (const LayoutCase& c : layoutCases)
        EXPECT_EQ(ServiceAbiLayoutInC(c.item), c.inCpp) << c.what;
}

TEST(ServiceAbi, MonochromeFrameHeadIsTheFrame)
{
    // The surfaces hand the service a pointer to the head of their embedded
    // frame; the service finds the pixels right behind the format word.
    DeviceBitmapMono frame{};
    frame.header.format = BitmapFormatMono;
    frame.pixels[0] = 0xAB;
    const DeviceBitmap* head = &frame.header;
    EXPECT_EQ(static_cast<const void*>(head), static_cast<const void*>(&frame));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(head)[sizeof(DeviceBitmap)], 0xAB);
}

}  // namespace
