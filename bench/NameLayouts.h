#pragma once
// One airfield name per script, laid out as the colour page's name line lays
// it out (Arial at 21 pixels, weight 900, one line) by the platform's own text
// engine: its shaping, bidi levels and the faces that fill in for characters
// Arial lacks. The font library's lock is held for the object's life, as
// every text call holds it.

#include "platform/text/FontLibrary.h"

#include <cstddef>
#include <optional>
#include <string>

class NameLayouts {
public:
    enum class Script { Latin, Georgian, Chinese, Arabic };

    static const char* NameOf(Script script);
    static std::optional<Script> ScriptNamed(const std::string& name);

    // Opens the font and lays every name out once, so that the faces the
    // names need are open, as they are after a page's first frame.
    NameLayouts();

    // False, with `error` saying why, where the font could not be opened.
    bool Ready() const { return font != nullptr; }
    const std::string& Error() const { return openError; }

    // One layout of the script's name, as a text not yet in the layout
    // cache is laid out; returns its width in pixels.
    int LayOut(Script script);
    // How many of its glyphs come from a face filling in for Arial.
    size_t FallbackGlyphs(Script script);

    // fontconfig's ranking of the faces that fill in for the name's face, as
    // a font's first use asks for it (once per face, weight and slant); returns
    // how many faces the list keeps.
    static size_t RankFallbacks();

private:
    pistevo::text::FontLibrary::Lock lock;
    pistevo::text::SizedFont* font = nullptr;
    std::string openError;
};
