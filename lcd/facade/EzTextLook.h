#pragma once
// The face and background mode of each text kind on each device, and the
// settings every text starts with.

#include <optional>

#include "platform/win32.h"

struct EzTextLook {
    const WCHAR* faceName;
    // Empty: the object keeps its initial mode (transparent).
    std::optional<int> backgroundMode;
};

// The look of a text kind (EZ_STREAMING_TEXT, EZ_STATIC_TEXT, EZ_FITTED_TEXT);
// empty for any other object type, which no text factory builds.
std::optional<EzTextLook> MonoTextLook(int objectType);
std::optional<EzTextLook> ColorTextLook(int objectType);

// A new text shows one space until its first SetText.
inline constexpr const WCHAR* kEzStartText = u" ";
// Between the repeats of a scrolling text: four spaces, a currency sign, four spaces.
inline constexpr const WCHAR* kEzGapText = u"    \u00A4    ";
// A changed scrolling text stands still this long before it moves.
inline constexpr DWORD kEzStartDelay = 1500;
