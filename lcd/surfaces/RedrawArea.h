#pragma once
// The part of a surface that a frame redraws when only some objects of its
// page changed: a few rectangles, each painted by a pass of its own (the
// device context clips to one rectangle at a time). Rectangles close enough
// that one pass over both costs less than two are merged, and so are the
// closest ones whenever there would be more than MaxRects. Rectangles may
// still overlap: every pass paints its rectangle completely, so a pixel drawn
// twice comes out the same.

#include "platform/win32.h"

#include <array>
#include <cstddef>
#include <cstdint>

class RedrawArea {
public:
    static constexpr size_t MaxRects = 4;
    // What a pass costs beyond its pixels (the page walk, the clip and the
    // background's set-up), counted in pixels of background: a pass over the
    // union of two rectangles is taken when it paints at most this many
    // pixels more than two passes would.
    static constexpr int64_t PassCostPixels = 4096;

    // Adds a rectangle; an empty one changes nothing.
    void Add(const RECT& rect);
    bool IsEmpty() const { return count == 0; }
    // The pixels the passes paint, those of overlapping passes counted twice.
    int64_t Pixels() const;
    size_t Size() const { return count; }
    const RECT* begin() const { return rects.data(); }
    const RECT* end() const { return rects.data() + count; }

private:
    // Merges the pair whose union grows least, if it is worth a pass or
    // there are too many; false when nothing was merged.
    bool MergeCheapestPair();

    // One spare place for the rectangle being added.
    std::array<RECT, MaxRects + 1> rects{};
    size_t count = 0;
};
