// Feeds arbitrary bytes to the airfields loader. Every input must end in a
// list or in one of the loader's messages, never in a crash, a hang or
// unbounded memory; and whatever the scan before the parse lets through must
// really keep within its limits of nesting, attributes and nodes, once the
// '&'s it found bare are kept.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/AirfieldsLoader.h"
#include "data/XmlBoundsScan.h"
#include "tests/data/ParsedShape.h"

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

// Small limits, so that short inputs reach them.
void CheckScanBounds(std::string_view bytes)
{
    constexpr XmlBoundsScan::Limits kLimits = {3, 4, 40};
    const std::string text = XmlBoundsScan::Normalise(bytes);
    XmlBoundsScan::Findings findings;
    if (!XmlBoundsScan::Accepts(text, kLimits, &findings)) {
        return;
    }
    // The text the loader parses, with the '&'s TinyXML would drop kept.
    const ParsedShape shape(XmlBoundsScan::KeepBareAmpersands(text, findings.bareAmpersands));
    if (shape.depth > kLimits.depth || shape.attributes > kLimits.attributes || shape.nodes > kLimits.nodes) {
        std::abort();  // the scan let through a document whose tree exceeds them
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<AirbaseInfo> list;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(bytes, list);
    } catch (const AirfieldsLoadError& error) {
        // A line the file has, or none.
        const std::string text = XmlBoundsScan::Normalise(bytes);
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (!IsLoaderMessage(error.what()) || error.Line() > lines) {
            std::abort();
        }
    }
    CheckScanBounds(bytes);
    return 0;
}
