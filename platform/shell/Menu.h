#pragma once
// A menu as LoadMenuW makes it: items in order, each a command, a separator or
// a popup that owns its own menu. HMENU points at one of these.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace pistevo::shell {

struct Menu;

struct MenuItem {
    MenuItem() = default;
    // Copies hold copies of the popups: a menu handed to a tray outlives the
    // one it was copied from.
    MenuItem(const MenuItem& other);
    MenuItem& operator=(const MenuItem& other);
    MenuItem(MenuItem&&) = default;
    MenuItem& operator=(MenuItem&&) = default;

    std::u16string text;
    UINT command = 0;  // 0 for a separator or a popup
    bool separator = false;
    std::unique_ptr<Menu> popup;
};

struct Menu {
    std::vector<MenuItem> items;

    HMENU Handle() { return reinterpret_cast<HMENU>(this); }
    static Menu* FromHandle(HMENU menu) { return reinterpret_cast<Menu*>(menu); }

    // Reads the resource text (UTF-8):
    //   POPUP "Title"            opens a popup, closed by END
    //   MENUITEM "Text", 123     a command item
    //   MENUITEM SEPARATOR
    // Blank lines and lines starting with // are skipped. Nothing for a
    // malformed text: an unknown line, a missing END, a command outside 1 to
    // 65535, text that is not UTF-8.
    static std::optional<Menu> Parse(std::string_view script);
};

}  // namespace pistevo::shell
