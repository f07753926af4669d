#pragma once
// The system's one link to the LCD service. It starts the service for the
// process, connects under the applet's name, owns an output and a drawing
// surface per device type, opens and closes devices as the service reports
// them, and on every tick lets each output draw and send its current page.
//
// Threads: the service's callbacks (OnServiceNotification,
// OnServiceSoftButtons) may run on a thread of the service. They only push
// onto `events` (a LinkEventQueue, which holds its own lock for each
// operation); Update takes the events off on the user-interface thread, where
// everything else runs.

#include "abi/service_abi.h"
#include "lcd/device/LinkEvent.h"
#include "lcd/device/LinkEventQueue.h"
#include "platform/win32.h"

class CLCDOutput;
class CLCDGfxMono;
class CLCDGfxColor;

// A soft-button callback with its context, owned by the caller and kept alive
// as long as the connection. When given, devices are opened with it instead of
// the connection's own callback.
struct SoftButtonContext {
    SoftButtonCallback callback;
    void* context;
};

// The first five words of a ConnectContext.
struct BasicConnectContext {
    const char16_t* name;
    DWORD options1;
    DWORD options2;
    DWORD reserved1;
    DWORD reserved2;
};

class CLCDConnection {
public:
    CLCDConnection();
    CLCDConnection(const CLCDConnection&) = delete;
    CLCDConnection& operator=(const CLCDConnection&) = delete;

    // Disconnects and deletes the outputs and surfaces. Shutdown must come
    // first: only it gives back the connection's share of the service.
    virtual ~CLCDConnection();
    // Creates the outputs and surfaces the capabilities ask for, starts the
    // service when this is the process's first connection, and connects.
    // FALSE only when the service cannot be started; a refused connection is
    // retried by every Update.
    virtual BOOL Initialize(const ConnectContext& connectWith, SoftButtonContext* buttons);
    // Initialize for a monochrome-only applet.
    virtual BOOL InitializeBasic(const BasicConnectContext& basic, SoftButtonContext* buttons);
    // Disconnects and stops the service when this was the last connection.
    virtual void Shutdown();
    virtual BOOL IsConnected();
    virtual int GetConnection();
    // One pass per tick: reconnect, handle the queued events, then update,
    // present and if need be reopen the monochrome and the colour device.
    virtual void Update();
    // How long after `tick` the Updates have nothing to do until the service
    // reports something or a page is changed: the soonest of both outputs'
    // answers (see CLCDOutput::UnchangedFor) while connected with no event
    // queued, else 0. Any thread may queue an event right after;
    // OnEventQueued tells of it.
    DWORD UnchangedFor(DWORD tick);
    // The part of an Update that a tick left out brings to the pages: each
    // open device's output takes `tick`, the tick count of the tick left
    // out. Nothing is drawn or sent: the devices show what they showed.
    void UpdateLeftOut(DWORD tick);
    // Opens the device of a type, unless it is open on this connection already.
    virtual void OpenByType(int deviceType);
    // Closes the device of a type for good: it is not reopened until the
    // service reports it again.
    virtual void CloseByType(int deviceType);
    virtual void OnNotificationCode5();
    virtual void OnNotificationCode4();
    virtual void OnNotification(DWORD code, DWORD param1);
    virtual void OnEventKind1();
    // Hands a soft-button word to the output whose open device it is for.
    virtual void OnSoftButtons(int device, DWORD buttons);
    // Called on the service's thread after a callback queued an event.
    virtual void OnEventQueued();
    virtual DWORD Connect();
    virtual void Disconnect();
    virtual CLCDOutput* CreateMonoOutput();
    virtual CLCDOutput* CreateColorOutput();
    virtual void DestroyMonoOutput();
    virtual void DestroyColorOutput();

    CLCDOutput* GetMonoOutput() { return monoOutput; }
    CLCDOutput* GetColorOutput() { return colorOutput; }

    static uint32_t OnServiceNotification(int32_t ignored, void* context, uint32_t code, uint32_t param1,
                                          uint32_t param2, uint32_t reserved1, uint32_t reserved2);
    static uint32_t OnServiceSoftButtons(int32_t device, uint32_t buttons, void* context);

    // Moves the oldest event to `out`; FALSE, with `out` zeroed, when there is none.
    BOOL PopEvent(LinkEvent& out);

protected:
    int32_t connection = -1;
    CLCDOutput* colorOutput = nullptr;
    CLCDGfxColor* colorSurface = nullptr;
    CLCDOutput* monoOutput = nullptr;
    CLCDGfxMono* monoSurface = nullptr;
    ConnectContext context{};
    SoftButtonContext* softButtonContext = nullptr;
    LinkEventQueue events;
    // Whether this connection holds a share of the process-wide count. A
    // connection whose Initialize could not start the service has given its
    // share back already, and its Shutdown must not give it back again.
    bool holdsServiceShare = false;

private:
    void CreateMonoDevice();
    void CreateColorDevice();
    CLCDOutput* OutputOfType(int deviceType);
    void Queue(const LinkEvent& event);
    void Dispatch(const LinkEvent& event);
    void UpdateOutput(CLCDOutput* output);

    // Initialised connections in the process; the first starts the service
    // and the last to go stops it.
    static volatile LONG connectionCount;
};
