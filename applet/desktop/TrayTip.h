#pragma once
// The tray icon's tip, which says how the applet is doing: its name, the
// airfield at the current index (its place in the list and its name, as
// "3/13 Gelendzhik"), while no LCD answers, what to do about that, and while
// the airfields file cannot be watched, that it is reloaded on SIGHUP only.

#include <cstdint>
#include <string>
#include <vector>

#include "data/AirbaseInfo.h"

class TrayTip {
public:
    static constexpr char16_t kNoLcd[] = u"no LCD found: start lcd-emulator or plug in a keyboard";
    static constexpr char16_t kUnwatched[] = u"file not watched: reload it with SIGHUP";

    TrayTip();

    // Rebuilds the text when what it says has changed; false, leaving it, when
    // nothing has.
    bool Update(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound);
    // While the airfields file cannot be watched, the tip says so; the next
    // Update tells the change.
    void SetUnwatched(bool unwatched);
    const std::u16string& Text() const { return m_text; }

private:
    // What the text was built from.
    struct Shown {
        uint32_t index = 0;
        size_t count = 0;
        std::string name;
        bool lcdFound = false;
        bool unwatched = false;
    };

    void Build();

    Shown m_shown;
    // Changed since the text was built, by SetUnwatched.
    bool m_stale = false;
    std::u16string m_text;
};
