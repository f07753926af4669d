/*
 * Finds an LCD service library, checks its function table and forwards calls through it. One
 * static state holds the module, the table, the optional area function and the started flag.
 * ServiceStart loads a library unless a table is already set, and the forwarding functions reach
 * the table only while the flag is set, otherwise answering notActive. ServiceStop calls the
 * service first, then unloads the library and clears the flag, so the table is still mapped while
 * it is in use.
 */
#include "lcd/device/LcdManager.h"

#include <dlfcn.h>

#include <cassert>
#include <cstdlib>
#include <vector>

#include "platform/install/InstallLayout.h"

namespace {

constexpr const char* bundledName = "liblcd-virtual.so";
constexpr uint32_t notActive = ERROR_SERVICE_NOT_ACTIVE;

// The wrapper's process-wide state. Only the user-interface thread touches it.
struct ServiceState {
    void* module = nullptr;
    // Points into the loaded module, or to a caller's table, in which case module stays null.
    const ServiceFunctionTable* table = nullptr;
    // Slot 27 of a version 6 table; null for a service of version 5.
    decltype(ServiceFunctionTableV6::ServiceSendBitmapArea) sendArea = nullptr;
    // Set before the service's own start runs and cleared only by ServiceStop, whatever status
    // either call returns.
    bool started = false;
    std::string loadError;
    // The file the module came from; empty without one.
    std::string libraryPath;
};

ServiceState& State()
{
    static ServiceState state;
    return state;
}

// An explicit choice is the only candidate: a wrong LCD_SERVICE_LIBRARY is
// reported rather than quietly replaced by the bundled service. The bundled
// paths are absolute, so the current directory is never searched.
std::vector<std::string> CandidatePaths()
{
    const char* chosen = std::getenv("LCD_SERVICE_LIBRARY");
    if (chosen && *chosen)
        return {chosen};
    std::string directory = pistevo::InstallLayout::ExecutableDirectory();
    if (directory.empty())
        return {};
    return {pistevo::InstallLayout::ServiceDirectory() + "/" + bundledName, directory + "/" + bundledName};
}

std::string LoaderText()
{
    // dlerror hands out its message once and clears it, so the text is fetched a single time per
    // failure.
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

// The functions the system calls must be there, in slot order the first one
// missing; the unused slots may be null.
const char* MissingFunction(const ServiceFunctionTable& table)
{
// Expands to one null test per named slot; the stringised slot name becomes the text that TableOf
// puts in its error.
#define LCD_MISSING(number, name, parameters) \
    if (!table.name)                          \
        return #name;
#define LCD_MAY_BE_NULL(number)
    LCD_SERVICE_SLOTS(LCD_MISSING, LCD_MAY_BE_NULL)
#undef LCD_MISSING
#undef LCD_MAY_BE_NULL
    return nullptr;
}

// Takes the table out of a loaded module, of version 6 where the service
// speaks it (then `v6` points to it); on failure returns null with the reason
// in `error`.
const ServiceFunctionTable* TableOf(void* module, const ServiceFunctionTableV6*& v6, std::string& error)
{
    // Clears any older loader error, so that LoaderText below reports this lookup.
    dlerror();
    void* entry = dlsym(module, LCD_SERVICE_ENTRY_POINT);
    if (!entry) {
        error = LoaderText();
        return nullptr;
    }
    auto getInterface = reinterpret_cast<GetInterfaceFunction>(entry);
    const ServiceFunctionTable* table = getInterface(LCD_SERVICE_INTERFACE_VERSION_6);
    // Taken before the fallback below, so v6 stays null when the service only hands out a version
    // 5 table. The cast relies on the version 6 table starting with the version 5 slots.
    v6 = reinterpret_cast<const ServiceFunctionTableV6*>(table);
    if (!table)
        table = getInterface(LCD_SERVICE_INTERFACE_VERSION);
    if (!table) {
        error = "GetInterface(" + std::to_string(LCD_SERVICE_INTERFACE_VERSION) + ") returned no table";
        return nullptr;
    }
    // Only the version 5 slots are required. A version 6 table with a null area function still
    // passes, and ServiceSendBitmapArea then sends whole frames.
    if (const char* missing = MissingFunction(*table)) {
        error = std::string("the table has no ") + missing;
        return nullptr;
    }
    return table;
}

// The service's table while it is started, else null.
const ServiceFunctionTable* StartedTable()
{
    ServiceState& state = State();
    return state.started ? state.table : nullptr;
}

}  // namespace

bool LoadServiceLibrary()
{
    // Also drops a table handed in by UseServiceTable, so a failed load leaves no table at all.
    UnloadServiceLibrary();
    ServiceState& state = State();
    std::vector<std::string> candidates = CandidatePaths();
    if (candidates.empty()) {
        state.loadError = "no LCD service library: LCD_SERVICE_LIBRARY is unset and the executable's folder is unknown";
        return false;
    }
    std::string tried;
    for (const std::string& path : candidates) {
        // RTLD_NOW resolves every symbol here, so an incomplete library fails to load instead of
        // failing at a later call; RTLD_LOCAL keeps its symbols from being used to resolve other
        // libraries.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            tried += (tried.empty() ? "" : "; ") + LoaderText();
            continue;
        }
        std::string error;
        const ServiceFunctionTableV6* v6 = nullptr;
        const ServiceFunctionTable* table = TableOf(module, v6, error);
        if (!table) {
            // A library that loads but has no usable table ends the search: later candidates are
            // tried only when dlopen itself fails.
            dlclose(module);
            state.loadError = "LCD service library " + path + " is not usable: " + error;
            return false;
        }
        state.module = module;
        state.table = table;
        state.sendArea = v6 ? v6->ServiceSendBitmapArea : nullptr;
        state.libraryPath = path;
        state.loadError.clear();
        return true;
    }
    state.loadError = "no LCD service library could be loaded: " + tried;
    return false;
}

void UnloadServiceLibrary()
{
    ServiceState& state = State();
    // A table handed in directly has no module, so nothing is closed and the pointers are merely
    // forgotten. The load error is kept for GetServiceLoadError.
    if (state.module)
        dlclose(state.module);
    state.module = nullptr;
    state.table = nullptr;
    state.sendArea = nullptr;
    state.libraryPath.clear();
}

void UseServiceTable(const ServiceFunctionTable* table)
{
    assert(!State().started);
    assert(!table || !MissingFunction(*table));
    UnloadServiceLibrary();
    State().table = table;
}

void UseServiceTable(const ServiceFunctionTableV6* table)
{
    // This call resets sendArea through UnloadServiceLibrary, so the area function has to be
    // stored after it.
    UseServiceTable(table ? &table->base : nullptr);
    State().sendArea = table ? table->ServiceSendBitmapArea : nullptr;
}

const std::string& GetServiceLoadError()
{
    return State().loadError;
}

const std::string& GetServiceLibraryPath()
{
    return State().libraryPath;
}

uint32_t ServiceStart()
{
    ServiceState& state = State();
    if (state.started)
        return ERROR_ALREADY_INITIALIZED;
    // A table that is already set, from UseServiceTable or an earlier load, is used as it is.
    if (!state.table && !LoadServiceLibrary())
        return RPC_S_SERVER_UNAVAILABLE;
    state.started = true;
    return state.table->ServiceStart();
}

uint32_t ServiceStop()
{
    ServiceState& state = State();
    if (!state.started)
        return 0;
    uint32_t status = state.table->ServiceStop();
    // A table handed in directly is forgotten here as well, so the next ServiceStart looks for a
    // library unless the table is handed in again.
    UnloadServiceLibrary();
    state.started = false;
    return status;
}

uint32_t ServiceConnect(ConnectContext* context)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceConnect(context) : notActive;
}

uint32_t ServiceDisconnect(int32_t connection)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceDisconnect(connection) : notActive;
}

uint32_t ServiceOpenDevice(OpenContext* context)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceOpenDevice(context) : notActive;
}

uint32_t ServiceCloseDevice(int32_t device)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceCloseDevice(device) : notActive;
}

uint32_t ServiceSendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t priority)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceSendBitmap(device, bitmap, priority) : notActive;
}

uint32_t ServiceSendBitmapArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority, const ServiceRect* area,
                               uint32_t areaCount)
{
    const ServiceFunctionTable* table = StartedTable();
    if (!table)
        return notActive;
    // Without an area function the rectangles are dropped and the service gets the complete
    // bitmap, which holds the same picture.
    const auto sendArea = State().sendArea;
    return sendArea ? sendArea(device, bitmap, priority, area, areaCount)
                    : table->ServiceSendBitmap(device, bitmap, priority);
}

uint32_t ServiceSetDeviceFlag(int32_t device, int32_t flag)
{
    const ServiceFunctionTable* table = StartedTable();
    return table ? table->ServiceSetDeviceFlag(device, flag) : notActive;
}
