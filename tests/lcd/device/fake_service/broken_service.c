/* Service libraries that are broken in one way each, for the wrapper's load
 * failures. Built once per BROKEN_* choice. */
#include "abi/service_abi.h"

#if defined(BROKEN_NO_TABLE)
/* Exports GetInterface but speaks no version. */
__attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version)
{
    (void)version;
    return NULL;
}
#elif defined(BROKEN_INCOMPLETE_TABLE)
/* A table without ServiceSendBitmap, a function the system calls. */
static uint32_t Nothing(void) { return 0; }
static uint32_t NothingFor(int32_t handle) { (void)handle; return 0; }
static uint32_t NothingConnect(ConnectContext* context) { (void)context; return 0; }
static uint32_t NothingOpen(OpenContext* context) { (void)context; return 0; }
static uint32_t NothingFlag(int32_t device, int32_t flag) { (void)device; (void)flag; return 0; }

__attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version)
{
    static ServiceFunctionTable table;
    (void)version;
    table.ServiceStart = Nothing;
    table.ServiceStop = Nothing;
    table.ServiceConnect = NothingConnect;
    table.ServiceDisconnect = NothingFor;
    table.ServiceCloseDevice = NothingFor;
    table.ServiceSetDeviceFlag = NothingFlag;
    table.ServiceOpenDevice = NothingOpen;
    return &table;
}
#elif defined(BROKEN_NO_ENTRY)
/* A shared library, but not a service: no GetInterface. */
__attribute__((visibility("default"))) int NotAService(void) { return 0; }
#else
#error "choose one BROKEN_* variant"
#endif
