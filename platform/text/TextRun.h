#pragma once
// A stretch of a paragraph that HarfBuzz shapes at once: one face, one
// script, one direction.

#include <hb.h>

#include <cstddef>
#include <cstdint>

namespace pistevo::text {

class SizedFont;

struct TextRun {
    size_t begin = 0;  // UTF-16 units of the paragraph
    size_t end = 0;
    uint8_t level = 0;                       // bidirectional embedding level: odd runs right to left
    hb_script_t script = HB_SCRIPT_INVALID;  // invalid: only characters of no script
    SizedFont* font = nullptr;

    bool RightToLeft() const { return level % 2 == 1; }
};

}  // namespace pistevo::text
