#include "lcd/device/CLCDOutput.h"

#include "lcd/device/LcdManager.h"
#include "lcd/device/LinkLog.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/surfaces/CLCDGfxBase.h"
#include "lcd/surfaces/RedrawArea.h"
#include "lcd/surfaces/ScreenRect.h"

#include <array>
#include <iterator>

namespace {

constexpr DWORD sendFailed = 0x80000000u;
constexpr DWORD monoButtons[] = {SoftButtonMono0, SoftButtonMono1, SoftButtonMono2, SoftButtonMono3};
constexpr DWORD colorButtons[] = {SoftButtonColor0, SoftButtonColor1, SoftButtonColor2, SoftButtonColor3,
                                  SoftButtonColor4, SoftButtonColor5, SoftButtonColor6};

}  // namespace

CLCDOutput::CLCDOutput() = default;

CLCDOutput::~CLCDOutput()
{
    CloseDevice();
}

void CLCDOutput::Shutdown()
{
    CloseDevice();
}

void CLCDOutput::OnUpdate(DWORD tick)
{
    if (!currentPage)
        return;
    currentPage->OnUpdate(tick);
    if (currentPage->HasExpired())
        ReplaceExpiredPage();
}

// The pages are the output's children; anything else among them is not a page
// and is passed over. When none is left unexpired, the screen is blanked once.
void CLCDOutput::ReplaceExpiredPage()
{
    currentPage = nullptr;
    OnPageExpired(nullptr);
    for (CLCDBase* child : children) {
        auto* page = dynamic_cast<CLCDPage*>(child);
        if (page && !page->HasExpired()) {
            currentPage = page;
            OnPageActivated(page);
            return;
        }
    }
    OnAllPagesExpired();
    if (device != -1)
        SendBlankFrame();
}

void CLCDOutput::SendBlankFrame()
{
    shownPage = nullptr;
    surface->ClearScreen();
    ServiceSendBitmap(device, surface->GetDeviceBitmap(), PriorityOff);
}

bool CLCDOutput::DeviceShowsCurrentPage()
{
    return !drawEveryTick && shownPage == currentPage && shownPriority == priority && !currentPage->HasChanged();
}

bool CLCDOutput::SurfaceHoldsShownFrame()
{
    return !drawEveryTick && shownPage == currentPage && shownPriority == priority &&
           shownDrawCount == surface->GetDrawCount();
}

BOOL CLCDOutput::Present()
{
    if (!currentPage || device == -1 || priority == PriorityOff)
        return TRUE;
    if (DeviceShowsCurrentPage())
        return TRUE;
    // A change that covers nothing on the surface (an object off it, or
    // hidden) draws the whole page: an object does some of what a change asks
    // (laying out a new text) when it is drawn, and no part would draw it.
    // Passes that paint as many pixels as the surface has cost more than
    // one pass over it.
    RedrawArea area;
    const bool partial = SurfaceHoldsShownFrame() && currentPage->AddChangedArea(*surface, area) && !area.IsEmpty() &&
                         area.Pixels() < int64_t{surface->GetWidth()} * surface->GetHeight();
    if (partial)
        DrawArea(area);
    else
        DrawWholePage();
    currentPage->ClearChanged();
    // A frame that was declined or lost leaves the device showing something
    // else: the next Present draws the whole page again.
    shownPage = nullptr;
    DeviceBitmap* bitmap = surface->GetDeviceBitmap();
    if (CanSend(bitmap) && HandleSendResult(SendFrame(bitmap, partial ? &area : nullptr)) == 0) {
        shownPage = currentPage;
        shownPriority = priority;
        shownDrawCount = surface->GetDrawCount();
    }
    return device != -1 ? TRUE : FALSE;
}

DWORD CLCDOutput::UnchangedFor(DWORD tick)
{
    // A closed device with a saved type is opened again on every update;
    // one closed for good is neither updated nor drawn.
    if (device == -1)
        return openContext.deviceType == 0 ? Forever : 0;
    if (!currentPage)
        return Forever;
    const DWORD page = currentPage->UnchangedFor(tick);
    return page == 0 || priority == PriorityOff || DeviceShowsCurrentPage() ? page : 0;
}

void CLCDOutput::DrawWholePage()
{
    surface->BeginDraw();
    DrawPass();
    surface->EndDraw();
}

// The rectangles far apart are drawn one pass each: the device context
// clips to one rectangle at a time.
void CLCDOutput::DrawArea(const RedrawArea& area)
{
    surface->BeginDraw();
    for (const RECT& part : area) {
        surface->SetDrawArea(part);
        DrawPass();
    }
    surface->DrawWholeSurface();
    surface->EndDraw();
}

DWORD CLCDOutput::SendFrame(DeviceBitmap* bitmap, const RedrawArea* redrawn)
{
    if (!redrawn)
        return ServiceSendBitmap(device, bitmap, priority);
    std::array<ServiceRect, RedrawArea::MaxRects> rects;
    uint32_t count = 0;
    const RECT whole{0, 0, surface->GetWidth(), surface->GetHeight()};
    for (const RECT& part : *redrawn) {
        const RECT r = screen_rect::Intersect(part, whole);
        rects[count++] = ServiceRect{r.left, r.top, r.right, r.bottom};
    }
    return ServiceSendBitmapArea(device, bitmap, priority, rects.data(), count);
}

void CLCDOutput::DrawPass()
{
    // An opaque full-screen background leaves nothing of a clear to see.
    if (!currentPage->CoversSurface(*surface))
        surface->ClearScreen();
    currentPage->OnDraw(*surface);
}

void CLCDOutput::OnSoftButtonDown(int button)
{
    if (currentPage)
        currentPage->OnSoftButtonDown(button);
}

void CLCDOutput::OnSoftButtonUp(int button)
{
    if (currentPage)
        currentPage->OnSoftButtonUp(button);
}

// The surface tells which keyboard this is: the colour one reports 32 bits per
// pixel, and only its own buttons' bits are looked at.
void CLCDOutput::OnSoftButtons(DWORD buttons)
{
    bool color = surface->GetBitsPerPixel() == 32;
    const DWORD* first = color ? colorButtons : monoButtons;
    const DWORD* last = color ? std::end(colorButtons) : std::end(monoButtons);
    for (const DWORD* bit = first; bit != last; ++bit) {
        bool wasDown = buttonState & *bit;
        bool isDown = buttons & *bit;
        if (wasDown && !isDown)
            OnSoftButtonUp(static_cast<int>(*bit));
        else if (!wasDown && isDown)
            OnSoftButtonDown(static_cast<int>(*bit));
    }
    buttonState = buttons;
}

BOOL CLCDOutput::CanSend(DeviceBitmap*)
{
    return TRUE;
}

void CLCDOutput::OnPageActivated(CLCDPage*) {}
void CLCDOutput::OnPageExpired(CLCDPage*) {}
void CLCDOutput::OnAllPagesExpired() {}
void CLCDOutput::OnClosingDevice(int) {}
void CLCDOutput::OnOpenedDevice(int) {}

BOOL CLCDOutput::Open(OpenContext openWith)
{
    if (device != -1)
        CloseDevice();
    if (const uint32_t status = ServiceOpenDevice(&openWith); status != 0) {
        // Without a connection the open cannot succeed, and the connection's
        // own line has said why.
        if (openWith.connection != -1)
            LinkLog::OpenFailed(openWith.deviceType, status);
        return FALSE;
    }
    device = openWith.device;
    LinkLog::DeviceOpened(openWith.deviceType, device);
    buttonState = 0;
    shownPage = nullptr;
    if (device != -1)
        ServiceSetDeviceFlag(device, deviceFlag);
    openContext = openWith;
    OnOpenedDevice(device);
    return TRUE;
}

void CLCDOutput::CloseDevice()
{
    if (device == -1)
        return;
    OnClosingDevice(device);
    ServiceCloseDevice(device);
    device = -1;
}

// A protocol error loses one frame and keeps the device; every other failure
// means the device is gone. Its saved context stays, so the connection opens
// it again in the same pass.
DWORD CLCDOutput::HandleSendResult(DWORD status)
{
    if (status == 0)
        return 0;
    LinkLog::SendFailed(openContext.deviceType, status);
    if (status != RPC_S_PROTOCOL_ERROR)
        CloseDevice();
    return status | sendFailed;
}
