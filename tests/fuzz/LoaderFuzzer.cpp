// Feeds arbitrary bytes to the airfields loader. Every input must end in a
// list or in one of the loader's messages, never in a crash, a hang or
// unbounded memory; and whatever the nesting check lets through must really
// nest no deeper than it allows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/AirfieldsLoader.h"
#include "data/XmlNestingScan.h"
#include "tests/data/ParsedDepth.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsLoaderMessage(std::string_view message)
{
    if (message == "bad parse" || StartsWith(message, "bad root: ") || StartsWith(message, "bad airbase: ")) {
        return true;
    }
    return StartsWith(message, "no ") && message.size() > 13 && message.substr(message.size() - 10) == " attribute";
}

void CheckNestingBound(std::string_view bytes)
{
    constexpr size_t kLimit = 3;
    const std::string text = XmlNestingScan::Normalise(bytes);
    if (XmlNestingScan::Accepts(text, kLimit) && ParsedDepth(text) > kLimit) {
        std::abort();  // the scan let through a document the parser nests deeper
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<AirbaseInfo> list;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(bytes, list);
    } catch (const std::runtime_error& error) {
        if (!IsLoaderMessage(error.what())) {
            std::abort();
        }
    }
    CheckNestingBound(bytes);
    return 0;
}
