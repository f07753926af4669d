#pragma once
// The one object through which the applet reaches the keyboard LCDs. It owns
// the connection (and through it both outputs), one page per device type, and
// a device selector that says which device the page operations and factories
// address. It sets texts according to their kind, and turns the soft-button
// words that the LCD service reports on its own thread into a previous/current
// pair, latched once per tick, from which the applet reads presses.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "lcd/device/CLCDConnection.h"
#include "lcd/facade/EzLcdCodes.h"
#include "lcd/facade/SoftButtonWords.h"
#include "lcd/objects/CLCDBase.h"
#include "platform/win32.h"

class CLCDOutput;
class CEzLcdPage;

class CEzLcd {
public:
    CEzLcd();
    CEzLcd(const CEzLcd&) = delete;
    CEzLcd& operator=(const CEzLcd&) = delete;
    // Deletes the pages (and their objects), shuts the connection down, then
    // deletes it.
    ~CEzLcd();

    // Stores the newest soft-button word of one device; runs on the LCD
    // service's thread.
    virtual void OnSoftButtons(int device, DWORD buttons);
    // The connection Initialize uses.
    virtual CLCDConnection* CreateConnection();

    // Starts the device link and creates the colour page, then the monochrome
    // page, leaving the monochrome device selected. E_FAIL when the LCD
    // service cannot be started; a missing keyboard is not a failure.
    HRESULT Initialize();
    // DeviceTypeMono or DeviceTypeColor.
    void SelectDevice(int deviceType);
    // The selected device's page; the colour page unless the monochrome
    // device is selected.
    CEzLcdPage* GetCurrentPage();

    // Builds a text (EZ_STREAMING_TEXT, EZ_STATIC_TEXT, EZ_FITTED_TEXT) on the
    // selected device's page; null for another type or without a page. The
    // weight counts on the colour device only.
    CLCDBase* AddText(int objectType, int sizeCode, int alignment, int width, int fontWeight);
    // A 16 x 16 icon on the current page; the handle stays the caller's.
    CLCDBase* AddIcon(HICON icon);
    // E_FAIL, with the object unchanged, for an object that is not a text kind.
    HRESULT SetText(CLCDBase* object, LPCWSTR text);
    // Where a scrolling text may end while it stands still (see
    // CLCDStreamingText::SetStillBreaks); E_FAIL, with the object unchanged,
    // for another kind.
    HRESULT SetStillBreaks(CLCDBase* object, std::vector<std::u16string> breaks);

    // Button index 0 to 10: TRUE on the one tick after the button went down.
    BOOL ButtonTriggered(int index);
    // The buttons held at the last latch, for buttons that act while held.
    DWORD GetCurrentButtons() const { return currentButtons; }
    // Once per tick, after the button handlers: drives the connection, then
    // latches the soft buttons.
    void Update();
    // How long after `tick` (now) the ticks would do nothing until the
    // service reports something or a page is changed: the connection's
    // answer (see CLCDConnection::UnchangedFor) while no button is held,
    // latched or carried, else 0; CLCDBase::Forever when time alone changes
    // nothing. Always 0 before a successful Initialize.
    DWORD UnchangedFor(DWORD tick);
    // Instead of Update, for a tick that was left out within that time: the
    // pages take the tick's count as its Update would have given it (see
    // CLCDConnection::UpdateLeftOut). Ticks left out go through here in
    // order, before the next Update.
    void UpdateLeftOut(DWORD tick);
    // Called on the LCD service's thread after it reported a soft-button
    // word or queued a notification, so that a caller whose ticks stop while
    // settled can start them again. Set it before Initialize.
    void SetWakeUp(std::function<void()> wakeUp) { this->wakeUp = std::move(wakeUp); }
    // Runs the wake-up, if any, unless one has run since the last Update:
    // the update reads the newest word and every queued event, so a flood of
    // reports from the service costs its owner one wake-up a tick, not one
    // each. Any thread.
    void WakeUp() const;

    // The SoftButtonCallback registered for every device the connection opens.
    static uint32_t EzLcdSoftButtonCallback(int32_t device, uint32_t buttons, void* context);

    CLCDConnection* GetConnection() { return connection; }
    // Whether a keyboard of either type is open now; false before Initialize.
    bool HasOpenDevice() const;
    // The output that SelectDevice chose; null before.
    CLCDOutput* GetCurrentDevice() { return currentDevice; }

private:
    int AddNewPage();
    HRESULT SelectFirstPage();
    HRESULT ShowFirstPage();
    bool IsMonoSelected() const;
    bool IsColorSelected() const;
    std::vector<CEzLcdPage*>& SelectedPages();
    CEzLcdPage*& SelectedCurrentPage();
    void LatchButtons();

    // Room for a Windows path (MAX_PATH): 259 characters and a terminator.
    static constexpr size_t kAppNameCapacity = 260;
    WCHAR appName[kAppNameCapacity];
    CLCDConnection* connection = nullptr;
    int deviceTypesToOpen = 3;
    std::vector<CEzLcdPage*> monoPages;
    std::vector<CEzLcdPage*> colorPages;
    CEzLcdPage* currentMonoPage = nullptr;
    CEzLcdPage* currentColorPage = nullptr;
    BOOL connected = FALSE;
    CRITICAL_SECTION buttonLock;
    // Guarded by buttonLock: written on the service's thread.
    SoftButtonWords latestButtons;
    DWORD previousButtons = 0;
    DWORD currentButtons = 0;
    SoftButtonContext softButtonContext{};
    CLCDOutput* currentDevice = nullptr;
    std::function<void()> wakeUp;
    // Set by a wake-up, cleared by the Update that will see its cause.
    mutable std::atomic<bool> wakeUpPending{false};
};
