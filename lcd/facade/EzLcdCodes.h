#pragma once
// The codes through which the applet asks the facade for objects: the kind of
// object (stored in the object, where it steers how SetText treats it) and the
// size class of a text.

// Object types.
constexpr int EZ_STREAMING_TEXT = 0;  // one line that scrolls when it is wider than its box
constexpr int EZ_STATIC_TEXT = 1;
constexpr int EZ_ICON = 2;
// A static text that SetText aligns left while it fits and right when it does
// not, so that a long text shows its end.
constexpr int EZ_FITTED_TEXT = 5;

// Size classes of a text.
constexpr int EZ_SIZE_SMALL = 0;
constexpr int EZ_SIZE_MEDIUM = 1;
constexpr int EZ_SIZE_LARGE = 2;
constexpr int EZ_SIZE_XLARGE = 3;
