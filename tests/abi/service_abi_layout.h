#ifndef PISTEVO_TESTS_SERVICE_ABI_LAYOUT_H
#define PISTEVO_TESTS_SERVICE_ABI_LAYOUT_H
/* Layout figures of the service ABI as the C compiler computes them. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum ServiceAbiLayoutItem {
    LayoutConnectContextSize,
    LayoutConnectContextConnection,
    LayoutConnectContextCallback,
    LayoutConnectContextCallbackContext,
    LayoutOpenContextSize,
    LayoutOpenContextCallback,
    LayoutOpenContextDevice,
    LayoutMonoBitmapSize,
    LayoutColorBitmapSize,
    LayoutTableSize,
    LayoutTableSendBitmap,
    LayoutTableOpenDevice,
    LayoutCodeSize,
    LayoutItemCount
};

size_t ServiceAbiLayoutInC(enum ServiceAbiLayoutItem item);

#ifdef __cplusplus
}
#endif

#endif
