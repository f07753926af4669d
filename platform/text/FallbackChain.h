#pragma once
// The faces that fill in for the characters one sized font lacks, at that
// font's size: the list fontconfig ranked for its face and weight, opened
// one by one the first time a character needs them, and kept open.

#include "platform/text/FontResolver.h"

#include <functional>
#include <memory>
#include <vector>

namespace pistevo::text {

class SizedFont;

class FallbackChain {
public:
    // Opens a face of the list at the chain's size; null where it cannot.
    using Opener = std::function<SizedFont*(const FontFile&)>;

    FallbackChain(std::shared_ptr<const std::vector<FallbackFace>> faces, Opener open);

    // The first face of the list that has a glyph for `character`; null
    // where none has.
    SizedFont* FaceFor(char32_t character);

private:
    SizedFont* Opened(size_t index);

    std::shared_ptr<const std::vector<FallbackFace>> faces;
    Opener open;
    // Per face of the list: null until it is needed; a face that could not
    // be opened is not tried again.
    std::vector<SizedFont*> openFaces;
    std::vector<bool> unusable;
};

}  // namespace pistevo::text
