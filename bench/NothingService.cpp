/*
 * Builds one table of stub functions during static initialisation, for benchmarks to call through.
 * Every stub returns 0; the connect and open stubs also write a handle into the caller's context.
 */
#include "bench/NothingService.h"

namespace {

uint32_t Accept() { return 0; }
uint32_t AcceptConnect(ConnectContext* context) { return context->connection = 1, 0; }
uint32_t AcceptHandle(int32_t) { return 0; }
// The device type doubles as the handle, so different types get different handles.
uint32_t AcceptOpen(OpenContext* context) { return context->device = context->deviceType, 0; }
uint32_t AcceptSend(int32_t, const DeviceBitmap*, uint32_t) { return 0; }
uint32_t AcceptFlag(int32_t, int32_t) { return 0; }

ServiceFunctionTable NothingService()
{
    ServiceFunctionTable table{};
    table.ServiceStart = Accept;
    table.ServiceStop = Accept;
    table.ServiceConnect = AcceptConnect;
    table.ServiceDisconnect = AcceptHandle;
    table.ServiceCloseDevice = AcceptHandle;
    table.ServiceSendBitmap = AcceptSend;
    table.ServiceSetDeviceFlag = AcceptFlag;
    table.ServiceOpenDevice = AcceptOpen;
    return table;
}

} // namespace

const ServiceFunctionTable nothingService = NothingService();
