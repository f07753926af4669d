#include "platform/text/FallbackChain.h"

#include "platform/text/SizedFont.h"

#include <utility>

namespace pistevo::text {

FallbackChain::FallbackChain(std::shared_ptr<const std::vector<FallbackFace>> faces, Opener open)
    : faces(std::move(faces)), open(std::move(open)), openFaces(this->faces->size()), unusable(this->faces->size())
{
}

SizedFont* FallbackChain::FaceFor(char32_t character)
{
    // No cache per character: a text is laid out once and its layout kept,
    // and a file of distinct characters must not grow the process.
    for (size_t i = 0; i < faces->size(); ++i) {
        if (!(*faces)[i].Covers(character))
            continue;
        SizedFont* face = Opened(i);
        // fontconfig's coverage and the face's own table agree but for broken
        // files; the table decides.
        if (face != nullptr && face->HasGlyph(character))
            return face;
    }
    return nullptr;
}

SizedFont* FallbackChain::Opened(size_t index)
{
    if (openFaces[index] == nullptr && !unusable[index]) {
        openFaces[index] = open((*faces)[index].file);
        unusable[index] = openFaces[index] == nullptr;
    }
    return openFaces[index];
}

}  // namespace pistevo::text
