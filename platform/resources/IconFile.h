#pragma once
// An ICO file whose images are stored as PNG, read into an icon of the asked size.

#include "platform/gdi/Icon.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace resources {

class IconFile {
public:
    // An icon of width x height (0 x 0: the first image's own size) made from the
    // stored image nearest that size; null with a message in `error` when the
    // file is malformed or holds no image that decodes.
    static std::unique_ptr<gdi::Icon> Load(const uint8_t* data, size_t size, int width, int height, bool shared,
                                           std::string& error);
};

}  // namespace resources
