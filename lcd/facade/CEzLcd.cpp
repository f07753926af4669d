/*
 * Starts the device link, gives the colour and the monochrome output one page each, and turns
 * reported button words into presses. Page and text calls work on currentDevice, so an output must
 * be selected before them. A word from the service is stored under buttonLock and starts the
 * wake-up; the owner's next Update then drives the connection and latches the word into
 * previousButtons and currentButtons, which ButtonTriggered compares.
 */
#include "lcd/facade/CEzLcd.h"

#include <array>
#include <cassert>
#include <utility>

#include "lcd/device/CLCDOutput.h"
#include "lcd/facade/CEzLcdPage.h"
#include "lcd/facade/CEzTextFactory.h"
#include "lcd/facade/WakingConnection.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"

namespace {

constexpr const WCHAR* kAppletName = u"Orvane Kestro Airfields Info";
constexpr int kBothDeviceTypes = 2;
constexpr int kColorWidth = 320;
constexpr int kColorHeight = 240;

// The soft-button bit of each button index. The colour keyboard's indices 6
// and 7 are its fifth and sixth buttons, 8 and 9 its third and fourth.
constexpr std::array<DWORD, 11> kButtonBits{
    SoftButtonMono0,  SoftButtonMono1,  SoftButtonMono2,  SoftButtonMono3,  SoftButtonColor0, SoftButtonColor1,
    SoftButtonColor4, SoftButtonColor5, SoftButtonColor2, SoftButtonColor3, SoftButtonColor6,
};

// Copies at most capacity - 1 characters and then terminates, so a longer source is cut: capacity
// 4 turns "abcdef" into "abc". The capacity must be at least 1, because the terminator is written
// even when nothing was copied.
void CopyBounded(WCHAR* destination, size_t capacity, const WCHAR* source)
{
    size_t i = 0;
    for (; i + 1 < capacity && source[i] != 0; ++i) {
        destination[i] = source[i];
    }
    destination[i] = 0;
}

// Tells the latch how an output stands. A closed output whose open context still holds a nonzero
// device type counts as reopening, which lets its held buttons be carried; a null output counts as
// closed for good and carries nothing.
SoftButtonWords::Keyboard KeyboardOf(CLCDOutput* output)
{
    if (output == nullptr) {
        return {-1, false};
    }
    return {output->device, output->device == -1 && output->openContext.deviceType != 0};
}

}  // namespace

CEzLcd::CEzLcd() : appName{}
{
    InitializeCriticalSection(&buttonLock);
}

CEzLcd::~CEzLcd()
{
    for (CEzLcdPage* page : monoPages) {
        delete page;
    }
    for (CEzLcdPage* page : colorPages) {
        delete page;
    }
    if (connection != nullptr) {
        connection->Shutdown();
    }
    // The lock goes after Shutdown, since a soft-button callback that came in between would enter
    // a deleted lock.
    DeleteCriticalSection(&buttonLock);
    delete connection;
    connection = nullptr;
}

void CEzLcd::OnSoftButtons(int device, DWORD buttons)
{
    {
        // The word is stored before the wake-up, so the Update that follows finds it. The lock
        // ends with this block, so the owner's callback does not run while it is held.
        CriticalSectionLock held(&buttonLock);
        latestButtons.Store(device, buttons);
    }
    WakeUp();
}

CLCDConnection* CEzLcd::CreateConnection()
{
    // The lambda captures this facade, so the connection must not outlive it.
    return new WakingConnection([this] { WakeUp(); });
}

void CEzLcd::WakeUp() const
{
    // The exchange returns the old flag, so of several threads calling together one alone sees
    // false and runs the callback. With no callback set, the flag is left untouched.
    if (wakeUp && !wakeUpPending.exchange(true)) {
        wakeUp();
    }
}

bool CEzLcd::HasOpenDevice() const
{
    if (connection == nullptr) {
        return false;
    }
    const CLCDOutput* mono = connection->GetMonoOutput();
    const CLCDOutput* color = connection->GetColorOutput();
    return (mono != nullptr && mono->device >= 0) || (color != nullptr && color->device >= 0);
}

DWORD CEzLcd::UnchangedFor(DWORD tick)
{
    // A button released on the last tick still stands in previousButtons, so another Update is due
    // even though currentButtons is already 0.
    if (!connected || previousButtons != 0 || currentButtons != 0) {
        return 0;
    }
    {
        CriticalSectionLock held(&buttonLock);
        // The service may have stored a word since the last latch; the pair does not show it yet.
        if (!latestButtons.IsQuiet()) {
            return 0;
        }
    }
    return connection->UnchangedFor(tick);
}

void CEzLcd::UpdateLeftOut(DWORD tick)
{
    if (connected) {
        connection->UpdateLeftOut(tick);
    }
}

HRESULT CEzLcd::Initialize()
{
    assert(connection == nullptr && "the facade is initialised once");
    CopyBounded(appName, kAppNameCapacity, kAppletName);
    connected = FALSE;
    currentMonoPage = nullptr;
    currentColorPage = nullptr;
    // The value 2 makes both page blocks below run; 1 would give the colour page alone, 0 the
    // monochrome one.
    deviceTypesToOpen = kBothDeviceTypes;

    // The connection keeps its own copy, and installs its own notification
    // callback because none is given here.
    ConnectContext context{};
    context.name = appName;
    context.options1 = 1;
    context.options2 = 0;
    context.capabilities = CapabilityMono | CapabilityColor;

    // Filled before the connection receives its address. It is a member rather than a local, so
    // the address stays valid after this call.
    softButtonContext = {&CEzLcd::EzLcdSoftButtonCallback, this};
    connection = CreateConnection();
    // After a failure the connection object is kept for the destructor, while connected stays
    // FALSE and keeps Update and UpdateLeftOut away from it.
    if (!connection->Initialize(context, &softButtonContext)) {
        connected = FALSE;
        return E_FAIL;
    }
    connected = TRUE;

    if (deviceTypesToOpen == 1 || deviceTypesToOpen == 2) {
        // The three calls after this one find their page list through currentDevice, so the output
        // has to be set first.
        currentDevice = connection->GetColorOutput();
        AddNewPage();
        SelectFirstPage();
        ShowFirstPage();
    }
    if (deviceTypesToOpen == 0 || deviceTypesToOpen == 2) {
        currentDevice = connection->GetMonoOutput();
        AddNewPage();
        SelectFirstPage();
        ShowFirstPage();
    }
    return S_OK;
}

// For any other device type, or before Initialize, the selection stays as it was.
void CEzLcd::SelectDevice(int deviceType)
{
    if (connection == nullptr) {
        return;
    }
    if (deviceType == DeviceTypeMono) {
        currentDevice = connection->GetMonoOutput();
    } else if (deviceType == DeviceTypeColor) {
        currentDevice = connection->GetColorOutput();
    }
}

CEzLcdPage* CEzLcd::GetCurrentPage()
{
    return IsMonoSelected() ? currentMonoPage : currentColorPage;
}

CLCDBase* CEzLcd::AddText(int objectType, int sizeCode, int alignment, int width, int fontWeight)
{
    CEzLcdPage* page = GetCurrentPage();
    if (page == nullptr) {
        return nullptr;
    }
    if (IsMonoSelected()) {
        return CEzTextFactory::AddMonoText(*page, objectType, sizeCode, alignment, width);
    }
    if (IsColorSelected()) {
        return CEzTextFactory::AddColorText(*page, objectType, sizeCode, alignment, width, fontWeight);
    }
    return nullptr;
}

CLCDBase* CEzLcd::AddIcon(HICON icon)
{
    CEzLcdPage* page = GetCurrentPage();
    if (page == nullptr) {
        return nullptr;
    }
    return CEzTextFactory::AddIcon(*page, icon);
}

HRESULT CEzLcd::SetText(CLCDBase* object, LPCWSTR text)
{
    assert(object != nullptr);
    // The casts below are unchecked, so the stored type code must match the class the object was
    // built as.
    switch (object->GetObjectType()) {
    case EZ_STATIC_TEXT:
        static_cast<CLCDText*>(object)->SetText(text);
        return S_OK;
    case EZ_STREAMING_TEXT:
        static_cast<CLCDStreamingText*>(object)->SetText(text);
        return S_OK;
    case EZ_FITTED_TEXT: {
        // A text that does not fit is right-aligned, so that its end shows.
        auto* fitted = static_cast<CLCDText*>(object);
        fitted->SetText(text);
        fitted->MeasureText(TRUE);
        // The comparison is strict: a line of 100 in a box of 100 counts as not fitting and is
        // right-aligned. The text is set and measured first, so the extent belongs to the new
        // text.
        bool fits = fitted->GetLineExtent().cx < fitted->GetSize().cx;
        fitted->SetAlignment(fits ? DT_LEFT : DT_RIGHT);
        return S_OK;
    }
    default:
        return E_FAIL;
    }
}

HRESULT CEzLcd::SetStillBreaks(CLCDBase* object, std::vector<std::u16string> breaks)
{
    assert(object != nullptr);
    if (object->GetObjectType() != EZ_STREAMING_TEXT) {
        return E_FAIL;
    }
    static_cast<CLCDStreamingText*>(object)->SetStillBreaks(std::move(breaks));
    return S_OK;
}

BOOL CEzLcd::ButtonTriggered(int index)
{
    // Callers pass constants; an index off the table is a programmer error,
    // and in a release build it reads as a button that never goes down.
    bool known = index >= 0 && index < static_cast<int>(kButtonBits.size());
    assert(known && "button index 0 to 10");
    if (!known) {
        return FALSE;
    }
    DWORD bit = kButtonBits[static_cast<size_t>(index)];
    // A press is the change from up to down. For index 6, SoftButtonColor4 absent from
    // previousButtons and present in currentButtons gives TRUE; while it stays held, the next
    // latch puts it in both and the answer is FALSE.
    return (previousButtons & bit) == 0 && (currentButtons & bit) != 0 ? TRUE : FALSE;
}

void CEzLcd::Update()
{
    // Cleared before the events and the words are read: whatever the service
    // reports from here on wakes the owner again.
    wakeUpPending.store(false);
    if (!connected) {
        return;
    }
    connection->Update();
    // The pair stands until the next Update, so a press not asked for between two updates is lost.
    LatchButtons();
}

uint32_t CEzLcd::EzLcdSoftButtonCallback(int32_t device, uint32_t buttons, void* context)
{
    static_cast<CEzLcd*>(context)->OnSoftButtons(device, buttons);
    return 0;
}

void CEzLcd::LatchButtons()
{
    // The connection's update has just opened or closed devices: a closed
    // keyboard holds no buttons, and those that a reopened one reports again
    // were down on the tick before, so they make no second press.
    const SoftButtonWords::Keyboard mono = KeyboardOf(connection->GetMonoOutput());
    const SoftButtonWords::Keyboard color = KeyboardOf(connection->GetColorOutput());
    SoftButtonWords::Latched latched{};
    {
        CriticalSectionLock held(&buttonLock);
        latched = latestButtons.Latch(mono, color);
    }
    // Runs before currentButtons is overwritten. Say bit 1 is held when the keyboard closes for a
    // reopen: held becomes 0 and carried 1. When the new handle reports 1 again, previous is 0 | 1
    // and current is 1, so no press is seen; without the carried bit, previous would be 0 and the
    // press would count twice.
    previousButtons = currentButtons | latched.carried;
    currentButtons = latched.held;
}

// Returns the number of pages in the selected output's list, so the first one gives 1. The list
// owns the page until the destructor deletes it.
int CEzLcd::AddNewPage()
{
    auto* page = new CEzLcdPage(this);
    page->Initialize();
    page->SetExpiration(CLCDPage::NeverExpires);
    // A monochrome page keeps its constructed size: drawing does not depend on it.
    if (IsColorSelected()) {
        page->SetSize(kColorWidth, kColorHeight);
    }
    std::vector<CEzLcdPage*>& pages = SelectedPages();
    pages.push_back(page);
    return static_cast<int>(pages.size());
}

HRESULT CEzLcd::SelectFirstPage()
{
    std::vector<CEzLcdPage*>& pages = SelectedPages();
    if (pages.empty()) {
        return E_FAIL;
    }
    // The function returns a reference, so this assignment changes currentMonoPage or
    // currentColorPage itself.
    SelectedCurrentPage() = pages.front();
    return S_OK;
}

HRESULT CEzLcd::ShowFirstPage()
{
    if (FAILED(SelectFirstPage())) {
        return E_FAIL;
    }
    assert(currentDevice != nullptr && "a connection with both capabilities has both outputs");
    CEzLcdPage* page = SelectedCurrentPage();
    currentDevice->currentPage = page;
    currentDevice->OnPageActivated(page);
    return S_OK;
}

bool CEzLcd::IsMonoSelected() const
{
    // Without the null test on currentDevice, having no selection would match a connection whose
    // output is null.
    return connection != nullptr && currentDevice != nullptr && currentDevice == connection->GetMonoOutput();
}

bool CEzLcd::IsColorSelected() const
{
    return connection != nullptr && currentDevice != nullptr && currentDevice == connection->GetColorOutput();
}

std::vector<CEzLcdPage*>& CEzLcd::SelectedPages()
{
    // With nothing selected this falls to the colour list, as SelectedCurrentPage does, so list
    // and current page belong to the same device.
    return IsMonoSelected() ? monoPages : colorPages;
}

CEzLcdPage*& CEzLcd::SelectedCurrentPage()
{
    return IsMonoSelected() ? currentMonoPage : currentColorPage;
}
