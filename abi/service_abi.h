#ifndef PISTEVO_ABI_SERVICE_ABI_H
#define PISTEVO_ABI_SERVICE_ABI_H
/*
 * The binary interface between the system and an LCD service library.
 *
 * A service library is a shared object that exports one C function,
 * GetInterface, which hands out a table of functions. The system calls only
 * through that table; the service calls back through the two callback types
 * below. Any library that honours this header can drive the keyboard LCDs:
 * liblcd-virtual.so (which talks to the emulator), a library for real hardware,
 * or the tests' fake service.
 *
 * The header is plain C and includes only the C library, so that a service can
 * be written without any of the system's own headers. Integer words are 32 bits
 * wide; pointers and callbacks keep the platform's width.
 *
 * It stands in a folder of its own, not inside the device link that calls
 * through it: the service libraries (services/), the emulator and the link
 * (lcd/) all include it, and none of them may reach into another's folder.
 *
 * Threads. The system calls every table function from one thread, its
 * user-interface thread, and never two at once. A service delivers its
 * callbacks on a thread of its own, never from inside a table function on the
 * caller's thread, so a table function may be called while a callback runs.
 * Callbacks stop at well-defined points: none for a device once
 * ServiceCloseDevice has returned for it, none for a connection once
 * ServiceDisconnect has returned for it, and ServiceStop returns only when
 * every thread of the service has ended, because the library is unloaded right
 * after it.
 *
 * Statuses. Every table function returns a Win32 error code: 0 for success,
 * any other value for a failure.
 */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h> /* char16_t, a keyword in C++ */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* GetInterface is called with this version; a service that does not speak it
 * returns a null table. */
#define LCD_SERVICE_INTERFACE_VERSION 5u

/* Version 6 is version 5 with one slot more (ServiceFunctionTableV6): a frame
 * that says where it differs from the one before. The system asks for version
 * 6 first and for version 5 where it gets no table, so a service that speaks
 * version 5 only never sees the addition. */
#define LCD_SERVICE_INTERFACE_VERSION_6 6u

/* The name of the one function a service library exports. */
#define LCD_SERVICE_ENTRY_POINT "GetInterface"

/* ---- codes ------------------------------------------------------------- */

/* Device types, in OpenContext and in device notifications. */
enum { DeviceTypeMono = 1, DeviceTypeColor = 2 };

/* Capability bits, in ConnectContext: the device types the applet can drive. */
enum { CapabilityMono = 0x1, CapabilityColor = 0x2 };

/* Soft-button word: one bit per button, 1 while it is held down. The
 * monochrome keyboard uses the low four bits, the colour keyboard seven bits
 * from bit 8. */
enum {
    SoftButtonMono0 = 0x1,
    SoftButtonMono1 = 0x2,
    SoftButtonMono2 = 0x4,
    SoftButtonMono3 = 0x8,
    SoftButtonColor0 = 0x100,
    SoftButtonColor1 = 0x200,
    SoftButtonColor2 = 0x400,
    SoftButtonColor3 = 0x800,
    SoftButtonColor4 = 0x1000,
    SoftButtonColor5 = 0x2000,
    SoftButtonColor6 = 0x4000
};

/* Notification codes, the code argument of a NotificationCallback. Arrival and
 * removal carry the device type in param1. */
enum { NotifyDeviceArrival = 1, NotifyDeviceRemoval = 2, NotifyCloseConnection = 3, NotifyCode4 = 4, NotifyCode5 = 5 };

/* Frame priorities for ServiceSendBitmap. */
enum { PriorityOff = 0, PriorityDefault = 128 };

/* The Win32 error codes that the system tells apart in a service's answers.
 * A service may return any other Win32 code for its own failures. */
enum {
    ERROR_SERVICE_NOT_ACTIVE = 1062,   /* the service has not been started */
    ERROR_DEVICE_NOT_CONNECTED = 1167, /* the device has gone */
    ERROR_ALREADY_INITIALIZED = 1247,  /* the service was started twice */
    RPC_S_SERVER_UNAVAILABLE = 1722,   /* no service library or table */
    RPC_S_PROTOCOL_ERROR = 1728        /* a frame was lost; the device stays */
};

/* Handles are signed 32-bit words; -1 means none. */
#define LCD_INVALID_HANDLE (-1)

/* ---- bitmaps ----------------------------------------------------------- */

enum {
    BitmapFormatMono = 1, /* one byte per pixel: 0..128 black, 129..255 white */
    BitmapFormatColor = 3 /* four bytes per pixel: blue, green, red, unused */
};

#define LCD_MONO_WIDTH 160
#define LCD_MONO_HEIGHT 43
#define LCD_COLOR_WIDTH 320
#define LCD_COLOR_HEIGHT 240
#define LCD_MONO_PIXEL_BYTES (LCD_MONO_WIDTH * LCD_MONO_HEIGHT)
#define LCD_COLOR_PIXEL_BYTES (LCD_COLOR_WIDTH * LCD_COLOR_HEIGHT * 4)

/* One frame for one device: the format word, followed directly by the pixels,
 * rows top to bottom without padding. DeviceBitmap is the common head that
 * ServiceSendBitmap receives; the records below are the whole frames, and each
 * begins with that head, so a pointer to their `header` is the frame. A service
 * reads `format` first and then the pixels of that format. */
typedef struct DeviceBitmap {
    uint32_t format;
} DeviceBitmap;

typedef struct DeviceBitmapMono {
    DeviceBitmap header;                  /* format BitmapFormatMono */
    uint8_t pixels[LCD_MONO_PIXEL_BYTES]; /* 160 bytes per row, 43 rows */
} DeviceBitmapMono;

typedef struct DeviceBitmapColor {
    DeviceBitmap header;                   /* format BitmapFormatColor */
    uint8_t pixels[LCD_COLOR_PIXEL_BYTES]; /* 1280 bytes per row, 240 rows */
} DeviceBitmapColor;

/* A rectangle of device pixels: left and top inclusive, right and bottom
 * exclusive. */
typedef struct ServiceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} ServiceRect;

/* ---- callbacks --------------------------------------------------------- */

/* Called by the service, on its own thread, with a notification for a
 * connection. `connection` is the connection's handle; `context` is the value
 * registered with the callback in ConnectContext; the two trailing words are
 * reserved and 0. Returns 0. Must not block: it takes at most a short lock. */
typedef uint32_t (*NotificationCallback)(int32_t connection, void* context, uint32_t code, uint32_t param1,
                                         uint32_t param2, uint32_t reserved1, uint32_t reserved2);

/* Called by the service, on its own thread, with the whole soft-button word of
 * an open device each time it changes. `context` is the value registered with
 * the callback in OpenContext. Returns 0. Must not block. */
typedef uint32_t (*SoftButtonCallback)(int32_t device, uint32_t buttons, void* context);

/* ---- records ----------------------------------------------------------- */

/* What ServiceConnect is given. The caller owns the record and the name; the
 * service reads them during the call only (it copies the name if it keeps it)
 * and writes `connection`. The callback and its context are kept by the
 * service until ServiceDisconnect returns for that connection. */
typedef struct ConnectContext {
    const char16_t* name; /* zero-terminated UTF-16 title of the applet */
    uint32_t options1;    /* meaning left to the service (the applet sends 1) */
    uint32_t options2;    /* meaning left to the service (the applet sends 0) */
    uint32_t reserved1;
    uint32_t reserved2;
    int32_t connection;    /* written by the service on success */
    uint32_t capabilities; /* CapabilityMono | CapabilityColor */
    uint32_t reserved3;
    NotificationCallback notificationCallback; /* may be null: no notifications */
    void* notificationContext;
} ConnectContext;

/* What ServiceOpenDevice is given. The caller owns the record and passes
 * `device` as -1; the service reads it during the call and writes `device`.
 * The callback and its context are kept by the service until
 * ServiceCloseDevice returns for that device. */
typedef struct OpenContext {
    int32_t connection;                    /* from ServiceConnect */
    int32_t deviceType;                    /* DeviceTypeMono or DeviceTypeColor */
    SoftButtonCallback softButtonCallback; /* may be null: no button words */
    void* softButtonContext;
    int32_t device; /* -1 on entry, written by the service */
} OpenContext;

/* ---- the function table ----------------------------------------------- */

/* A slot the system never calls. A service may leave it null. */
typedef void (*ServiceUnusedFunction)(void);

/* The slots of the table, in slot order, written down once: the tables below
 * are declared from these lists, the layout checks at the end of this header
 * hold every entry to its number, and a service fills its table by expanding
 * them, so that a slot left out, moved or given another signature does not
 * compile. A list calls SLOT(number, name, parameters) for a function of the
 * table, each of which returns a status, and UNUSED(number) for a slot the
 * system never calls. In C++, ServiceTableOf and ServiceTableV6Of (at the end
 * of this header) expand them; a service in C expands them with macros of its
 * own:
 *
 *     #define MY_SLOT(number, name, parameters) My##name,
 *     #define MY_UNUSED(number) NULL,
 *     static const ServiceFunctionTable table = {LCD_SERVICE_SLOTS(MY_SLOT, MY_UNUSED)};
 *
 * Every function is called on the system's user-interface thread only, one
 * call at a time; what each is given belongs to the caller and is read during
 * the call unless the comment says otherwise.
 *
 * The lists are kept as written, one entry or a row of unused slots a line
 * under its comment, where clang-format would run them together. */
/* clang-format off */
#define LCD_SERVICE_SLOTS(SLOT, UNUSED)                                                                       \
    /* Slot 0, UI thread. Starts the service: after 0 the other functions are                                 \
     * usable. Called once per load of the library. */                                                        \
    SLOT(0, ServiceStart, (void))                                                                             \
    /* Slot 1, UI thread. Stops the service: closes whatever is still open,                                   \
     * ends every thread of the service and returns only then, so that no                                     \
     * callback runs after it returns. The library is unloaded right after. */                                \
    SLOT(1, ServiceStop, (void))                                                                              \
    UNUSED(2) UNUSED(3)                                                                                       \
    /* Slot 4, UI thread. Connects an applet. The caller owns the record; the                                 \
     * service copies the name if it keeps it and keeps the notification                                      \
     * callback and context until ServiceDisconnect returns. On 0, `connection`                               \
     * holds the new handle; on failure the record is left as it was. */                                      \
    SLOT(4, ServiceConnect, (ConnectContext* context))                                                        \
    UNUSED(5)                                                                                                 \
    /* Slot 6, UI thread. Ends a connection and closes the devices still open                                 \
     * on it. No notification for it runs after this returns. */                                              \
    SLOT(6, ServiceDisconnect, (int32_t connection))                                                          \
    UNUSED(7) UNUSED(8) UNUSED(9) UNUSED(10)                                                                  \
    /* Slot 11, UI thread. Closes an open device. No soft-button word for it                                  \
     * runs after this returns. */                                                                            \
    SLOT(11, ServiceCloseDevice, (int32_t device))                                                            \
    UNUSED(12)                                                                                                \
    /* Slot 13, UI thread. Shows a frame. The bitmap belongs to the caller and                                \
     * is read during the call only. 0: shown; RPC_S_PROTOCOL_ERROR: this frame                               \
     * was lost but the device is usable; any other status: the device is gone                                \
     * (typically ERROR_DEVICE_NOT_CONNECTED) and the caller closes it.                                       \
     * The device keeps showing the last frame it was given, with its                                         \
     * priority, until the next one or until it closes: a caller sends a frame                                \
     * only when its picture or priority changed, or the device was opened                                    \
     * again, and after a lost one. */                                                                        \
    SLOT(13, ServiceSendBitmap, (int32_t device, const DeviceBitmap* bitmap, uint32_t priority))              \
    UNUSED(14) UNUSED(15) UNUSED(16) UNUSED(17) UNUSED(18)                                                    \
    UNUSED(19) UNUSED(20) UNUSED(21) UNUSED(22) UNUSED(23)                                                    \
    /* Slot 24, UI thread. Sets a device's flag word (its meaning is the                                      \
     * service's); the system calls it after every successful open. */                                        \
    SLOT(24, ServiceSetDeviceFlag, (int32_t device, int32_t flag))                                            \
    UNUSED(25)                                                                                                \
    /* Slot 26, UI thread. Opens a device of a type. The caller owns the                                      \
     * record; the service keeps the soft-button callback and context until                                   \
     * ServiceCloseDevice returns for the device. On 0, `device` holds the new                                \
     * handle and soft-button words may start to arrive; on failure the record                                \
     * is left as it was. */                                                                                  \
    SLOT(26, ServiceOpenDevice, (OpenContext* context))

/* The slots that version 6 adds after those of version 5. */
#define LCD_SERVICE_SLOTS_V6(SLOT, UNUSED)                                                                    \
    /* Slot 27, UI thread. Shows a frame as ServiceSendBitmap does, with the                                  \
     * same statuses, and says where it differs from the device's last frame,                                 \
     * the one of the last send to this device (of either kind) that returned                                 \
     * 0 since it was opened: every pixel outside the `areaCount` rectangles                                  \
     * of `area` is that frame's. A service may read the bitmap inside the area                               \
     * alone; one that holds no last frame of the device reads all of it.                                     \
     * Rectangles may overlap and are clipped to the screen; with no rectangle                                \
     * (`area` may then be null) only the priority may have changed. The caller                               \
     * passes an area only where it knows it; the bitmap and the rectangles                                   \
     * belong to the caller and are read during the call only. */                                             \
    SLOT(27, ServiceSendBitmapArea,                                                                           \
         (int32_t device, const DeviceBitmap* bitmap, uint32_t priority, const ServiceRect* area,             \
          uint32_t areaCount))
/* clang-format on */

/* An entry of the lists as a member of its table. Its arguments are a name
 * and a parameter list, which parentheses would break. */
/* NOLINTNEXTLINE(bugprone-macro-parentheses) */
#define LCD_SERVICE_MEMBER(number, name, parameters) uint32_t(*name) parameters;
#define LCD_SERVICE_UNUSED_MEMBER(number) ServiceUnusedFunction slot##number;

typedef struct ServiceFunctionTable {
    LCD_SERVICE_SLOTS(LCD_SERVICE_MEMBER, LCD_SERVICE_UNUSED_MEMBER)
} ServiceFunctionTable;

#define LCD_SERVICE_TABLE_SLOTS 27

/* The table of version 6: the 27 slots of version 5, then one more. A pointer
 * to `base` is the whole table, so GetInterface returns it as the same type. */
typedef struct ServiceFunctionTableV6 {
    ServiceFunctionTable base;
    LCD_SERVICE_SLOTS_V6(LCD_SERVICE_MEMBER, LCD_SERVICE_UNUSED_MEMBER)
} ServiceFunctionTableV6;

#undef LCD_SERVICE_MEMBER
#undef LCD_SERVICE_UNUSED_MEMBER

#define LCD_SERVICE_TABLE_V6_SLOTS 28

/* The export. Called after the library is loaded, on the caller's thread, with
 * LCD_SERVICE_INTERFACE_VERSION_6 and, where that gives null, with
 * LCD_SERVICE_INTERFACE_VERSION. Returns a table that the library owns and that
 * stays valid until the library is unloaded (for version 6 the `base` of a
 * ServiceFunctionTableV6), or null if the version is not spoken. */
typedef const ServiceFunctionTable* (*GetInterfaceFunction)(uint32_t version);

/* ---- layout checks ----------------------------------------------------- */

#ifdef __cplusplus
#define LCD_ABI_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define LCD_ABI_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

LCD_ABI_STATIC_ASSERT(sizeof(DeviceBitmap) == 4, "format word only");
LCD_ABI_STATIC_ASSERT(offsetof(DeviceBitmapMono, pixels) == 4, "pixels follow the format word");
LCD_ABI_STATIC_ASSERT(sizeof(DeviceBitmapMono) == 4 + 6880, "monochrome frame");
LCD_ABI_STATIC_ASSERT(offsetof(DeviceBitmapColor, pixels) == 4, "pixels follow the format word");
LCD_ABI_STATIC_ASSERT(sizeof(DeviceBitmapColor) == 4 + 307200, "colour frame");

LCD_ABI_STATIC_ASSERT(offsetof(ConnectContext, options1) == sizeof(void*), "name, then words");
LCD_ABI_STATIC_ASSERT(offsetof(ConnectContext, connection) == sizeof(void*) + 16, "connection word");
LCD_ABI_STATIC_ASSERT(offsetof(ConnectContext, capabilities) == sizeof(void*) + 20, "capabilities word");
LCD_ABI_STATIC_ASSERT(sizeof(ConnectContext) == (sizeof(void*) == 8 ? 56 : 40), "ten words");
LCD_ABI_STATIC_ASSERT(offsetof(OpenContext, softButtonCallback) == 8, "two words, then the callback");
LCD_ABI_STATIC_ASSERT(offsetof(OpenContext, device) == 8 + 2 * sizeof(void*), "device word last");
LCD_ABI_STATIC_ASSERT(sizeof(OpenContext) == (sizeof(void*) == 8 ? 32 : 20), "five words");

/* The sizes of the tables and the numbers of the slots the system calls, which
 * services already built rely on, written apart from the lists so that an
 * edit of a list cannot move them. */
LCD_ABI_STATIC_ASSERT(sizeof(ServiceFunctionTable) == LCD_SERVICE_TABLE_SLOTS * sizeof(void*), "27 slots");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceConnect) == 4 * sizeof(void*), "slot 4");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceDisconnect) == 6 * sizeof(void*), "slot 6");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceCloseDevice) == 11 * sizeof(void*), "slot 11");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceSendBitmap) == 13 * sizeof(void*), "slot 13");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceSetDeviceFlag) == 24 * sizeof(void*), "slot 24");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTable, ServiceOpenDevice) == 26 * sizeof(void*), "slot 26");

LCD_ABI_STATIC_ASSERT(sizeof(ServiceRect) == 16, "four words");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTableV6, base) == 0, "the version 5 table first");
LCD_ABI_STATIC_ASSERT(offsetof(ServiceFunctionTableV6, ServiceSendBitmapArea) == 27 * sizeof(void*), "slot 27");
LCD_ABI_STATIC_ASSERT(sizeof(ServiceFunctionTableV6) == LCD_SERVICE_TABLE_V6_SLOTS * sizeof(void*), "28 slots");

/* Every entry of the lists at the place its number says: an entry moved, left
 * out or numbered wrong stops the build here, naming the slot. */
#define LCD_SERVICE_AT(table, number, member, what) \
    LCD_ABI_STATIC_ASSERT(offsetof(table, member) == (number) * sizeof(void*), "slot " #number " is " what);
#define LCD_SERVICE_V5_AT(number, name, parameters) LCD_SERVICE_AT(ServiceFunctionTable, number, name, #name)
#define LCD_SERVICE_V5_UNUSED_AT(number) LCD_SERVICE_AT(ServiceFunctionTable, number, slot##number, "unused")
#define LCD_SERVICE_V6_AT(number, name, parameters) LCD_SERVICE_AT(ServiceFunctionTableV6, number, name, #name)
#define LCD_SERVICE_V6_UNUSED_AT(number) LCD_SERVICE_AT(ServiceFunctionTableV6, number, slot##number, "unused")
LCD_SERVICE_SLOTS(LCD_SERVICE_V5_AT, LCD_SERVICE_V5_UNUSED_AT)
LCD_SERVICE_SLOTS_V6(LCD_SERVICE_V6_AT, LCD_SERVICE_V6_UNUSED_AT)
#undef LCD_SERVICE_AT
#undef LCD_SERVICE_V5_AT
#undef LCD_SERVICE_V5_UNUSED_AT
#undef LCD_SERVICE_V6_AT
#undef LCD_SERVICE_V6_UNUSED_AT

#undef LCD_ABI_STATIC_ASSERT

#ifdef __cplusplus
}

/* A C++ service's table, filled from a class whose static functions are named
 * after the slots they fill; the unused slots stay null. A function missing
 * from the class, or of another signature than its slot's, does not compile:
 *
 *     struct MySlots {
 *         static uint32_t ServiceStart() { return 0; }
 *         ...
 *     };
 *     constexpr ServiceFunctionTableV6 table = ServiceTableV6Of<MySlots>();
 */
#define LCD_SERVICE_FILLED(number, name, parameters) &Slots::name,
#define LCD_SERVICE_LEFT_NULL(number) nullptr,

template <class Slots>
constexpr ServiceFunctionTable ServiceTableOf()
{
    return ServiceFunctionTable{LCD_SERVICE_SLOTS(LCD_SERVICE_FILLED, LCD_SERVICE_LEFT_NULL)};
}

template <class Slots>
constexpr ServiceFunctionTableV6 ServiceTableV6Of()
{
    return ServiceFunctionTableV6{ServiceTableOf<Slots>(),
                                  LCD_SERVICE_SLOTS_V6(LCD_SERVICE_FILLED, LCD_SERVICE_LEFT_NULL)};
}

#undef LCD_SERVICE_FILLED
#undef LCD_SERVICE_LEFT_NULL
#endif

#endif
