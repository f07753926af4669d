/* The ABI header compiled as C: this file reports the layout that a service
 * written in C sees, so that the C++ side can be compared with it. */
#include "abi/service_abi.h"

#include "tests/abi/service_abi_layout.h"

size_t ServiceAbiLayoutInC(enum ServiceAbiLayoutItem item)
{
    switch (item) {
    case LayoutConnectContextSize: return sizeof(ConnectContext);
    case LayoutConnectContextConnection: return offsetof(ConnectContext, connection);
    case LayoutConnectContextCallback: return offsetof(ConnectContext, notificationCallback);
    case LayoutConnectContextCallbackContext: return offsetof(ConnectContext, notificationContext);
    case LayoutOpenContextSize: return sizeof(OpenContext);
    case LayoutOpenContextCallback: return offsetof(OpenContext, softButtonCallback);
    case LayoutOpenContextDevice: return offsetof(OpenContext, device);
    case LayoutMonoBitmapSize: return sizeof(DeviceBitmapMono);
    case LayoutColorBitmapSize: return sizeof(DeviceBitmapColor);
    case LayoutTableSize: return sizeof(ServiceFunctionTable);
    case LayoutTableSendBitmap: return offsetof(ServiceFunctionTable, ServiceSendBitmap);
    case LayoutTableOpenDevice: return offsetof(ServiceFunctionTable, ServiceOpenDevice);
    case LayoutCodeSize: return sizeof(BitmapFormatColor);
    case LayoutItemCount: break;
    }
    return 0;
}
