#pragma once
// Where a face's vertical metrics and its two-level hinting come from.

namespace pistevo::text {

enum class FaceMetrics {
    // The face's own: ascent and descent from its tables, full hinting.
    Own,
    // Those of the dialog family ("Microsoft Sans Serif", "MS Shell Dlg") for
    // the face that stands in for it: ascent one em and descent 0.21 em, each
    // rounded at the pixel size, and two-level glyphs hinted vertically only,
    // which puts capitals and digits on whole pixels at the height that
    // family gives them. The layouts made for that family lift its small
    // texts by a few pixels inside their boxes; with the stand-in's own,
    // lower ascent and taller hinted capitals, those texts would lose their
    // top rows.
    DialogFamily,
};

}  // namespace pistevo::text
