#pragma once
// Holds one menu loaded from a resource and destroys it with itself.

#include "platform/win32/shell.h"

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Replaces the menu held, which is destroyed first. FALSE, holding none,
    // when the resource does not load.
    BOOL LoadMenu(HINSTANCE instance, UINT id);
    BOOL DestroyMenu();
    HMENU GetSubMenu(int position) const;
    HMENU GetSafeHmenu() const { return menu; }

private:
    HMENU menu = nullptr;
};
