/*
 * Keeps a short list of rectangles to redraw, merging pairs after each addition until no merge is
 * worth a pass and at most MaxRects remain.
 */
#include "lcd/surfaces/RedrawArea.h"

#include "lcd/surfaces/ScreenRect.h"

#include <limits>

void RedrawArea::Add(const RECT& rect)
{
    if (screen_rect::IsEmpty(rect))
        return;
    rects[count++] = rect;
    while (count > 1 && MergeCheapestPair()) {
    }
}

int64_t RedrawArea::Pixels() const
{
    int64_t pixels = 0;
    for (const RECT& rect : *this)
        pixels += screen_rect::Area(rect);
    return pixels;
}

bool RedrawArea::MergeCheapestPair()
{
    size_t first = 0;
    size_t second = 0;
    int64_t leastGrowth = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            // Overlap makes growth negative. Two 10 by 10 squares at x 0 and x 20 have a union of
            // 300 pixels, so growth is 100 and they merge.
            const int64_t growth = screen_rect::Area(screen_rect::Union(rects[i], rects[j])) -
                                   screen_rect::Area(rects[i]) - screen_rect::Area(rects[j]);
            if (growth < leastGrowth) {
                leastGrowth = growth;
                first = i;
                second = j;
            }
        }
    }
    if (count <= MaxRects && leastGrowth > PassCostPixels)
        return false;
    rects[first] = screen_rect::Union(rects[first], rects[second]);
    // The last rectangle fills the hole, as order does not matter.
    rects[second] = rects[--count];
    return true;
}
