// Feeds arbitrary bytes to what the web view reads from strangers: a
// viewer's WebSocket message and an HTTP request head. Whatever is accepted
// must have the shape the web view relies on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RequestHead.h"
#include "SoftButtons.h"
#include "ViewerMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto message = ViewerMessage::parse(bytes)) {
        // One known button of that screen, from a message within the bound.
        if (size > ViewerMessage::kMaxBytes ||
            !soft_buttons::bitOf(message->device, bytes.substr(bytes.rfind(' ') + 1)))
            __builtin_trap();
    }

    int status = 0;
    if (const auto head = RequestHead::parse(bytes, status)) {
        const auto end = RequestHead::endOf(bytes);
        if (!end || *end > RequestHead::kMaxBytes || head->fields.size() > RequestHead::kMaxFields)
            __builtin_trap();
        if (head->path.empty() || head->path.front() != '/')
            __builtin_trap();
        head->cookie("lcd_emulator_token");
        head->queryValue("token");
        head->fieldHasToken("connection", "upgrade");
    } else if (status != 400 && status != 431 && status != 505) {
        __builtin_trap();
    }
    return 0;
}
