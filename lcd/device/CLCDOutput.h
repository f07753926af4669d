#pragma once
// Presents pages on one opened LCD device. The connection creates one output
// per device type, gives it that type's drawing surface, opens and closes its
// device, and on every tick calls OnUpdate and Present; the facade chooses the
// page it shows. Soft-button words become per-button down and up calls on the
// current page. Used on the user-interface thread only.

#include "abi/service_abi.h"
#include "lcd/objects/CLCDCollection.h"

class CLCDPage;
class RedrawArea;

class CLCDOutput : public CLCDCollection {
public:
    CLCDOutput();
    ~CLCDOutput() override;

    // Closes the device; the saved open context stays, so the connection
    // opens it again on its next Update.
    void Shutdown() override;
    // Updates the current page and, when it has expired, moves on to the
    // first child page that has not (see ReplaceExpiredPage).
    void OnUpdate(DWORD tick) override;

    // Draws the current page and sends it, when it shows something the
    // device has not been given yet: a page changed since it was last sent,
    // another page, another priority, or a device (re)opened. The service
    // keeps showing the last frame it was given, so an unchanged page costs
    // nothing. Where the surface still holds the frame the device shows and
    // only some objects of the page changed, only where they were and are
    // is drawn again, exactly as drawing the whole page would draw it there.
    // TRUE unless the send closed the device; nothing is drawn without a
    // page, an open device or a priority.
    virtual BOOL Present();
    // How long after `tick` the output's updates and presents have nothing
    // to do until the service reports something or the page is changed (see
    // CLCDBase::UnchangedFor): while the device shows the page as it is,
    // until the page's next change with time; Forever when the output has
    // nothing to show; 0 while a reopen is pending or the device does not
    // show the page yet.
    DWORD UnchangedFor(DWORD tick) override;
    virtual void OnSoftButtonDown(int button);
    virtual void OnSoftButtonUp(int button);
    // Compares a whole soft-button word with the last one and reports every
    // button of this device that went up or down.
    virtual void OnSoftButtons(DWORD buttons);
    virtual BOOL CanSend(DeviceBitmap* bitmap);
    // Empty hooks, called after the fact their names say.
    virtual void OnPageActivated(CLCDPage* page);
    virtual void OnPageExpired(CLCDPage* page);
    virtual void OnAllPagesExpired();
    virtual void OnClosingDevice(int closingDevice);
    virtual void OnOpenedDevice(int openedDevice);

    // Opens a device with a copy of `openWith`, closing the open one first.
    // FALSE when the service refuses; the saved context is then unchanged.
    BOOL Open(OpenContext openWith);
    void CloseDevice();
    // 0 for a shown frame; otherwise the status with its top bit set, and the
    // device closed unless the service only lost this one frame.
    DWORD HandleSendResult(DWORD status);

    // Read and closed by the connection as well.
    int32_t device = -1;
    // The page shown; written by the facade, not owned.
    CLCDPage* currentPage = nullptr;
    DWORD priority = PriorityDefault;
    // Set and owned by the connection before the device opens.
    CLCDGfxBase* surface = nullptr;
    int32_t deviceFlag = 0;
    DWORD buttonState = 0;
    // The context of the last successful open, or of an arrival whose open
    // failed. A non-zero device type tells the connection to open the device
    // again whenever it finds it closed.
    OpenContext openContext{};
    // For tests: draw the whole page and send it on every Present, changed
    // or not, so that the frames the service keeps showing can be compared
    // with those of the normal mode.
    BOOL drawEveryTick = FALSE;

private:
    // Whether the device already shows the current page as it is now.
    bool DeviceShowsCurrentPage();
    // Whether the device shows the current page at this priority from the
    // surface's last drawing, which nothing has drawn over since: only then
    // is drawing what changed enough.
    bool SurfaceHoldsShownFrame();
    void DrawWholePage();
    void DrawArea(const RedrawArea& area);
    // Sends the surface's frame; with the area that was redrawn on a surface
    // that held the frame the device shows, the service learns where the
    // frame changed instead of comparing it with the last one.
    DWORD SendFrame(DeviceBitmap* bitmap, const RedrawArea* redrawn);
    // The clear (where the page's background does not cover it) and the page,
    // over the surface's draw area.
    void DrawPass();

    void ReplaceExpiredPage();
    void SendBlankFrame();

    // What the device was last given successfully: the page, null when
    // nothing (or a blank frame) was sent since the device opened.
    CLCDPage* shownPage = nullptr;
    DWORD shownPriority = PriorityOff;
    // The surface's draw count after the frame shown was drawn.
    DWORD shownDrawCount = 0;
};
