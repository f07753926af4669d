/*
 * Keeps a menu handle and clears it on each destroy, so a repeated DestroyMenu, or the destructor
 * after one, finds nothing left to destroy.
 */
#include "platform/shell/CMenu.h"

#include "platform/win32/resources.h"

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::LoadMenu(HINSTANCE instance, UINT id)
{
    DestroyMenu();
    menu = LoadMenuW(instance, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    return menu != nullptr ? TRUE : FALSE;
}

BOOL CMenu::DestroyMenu()
{
    if (menu == nullptr) {
        return FALSE;
    }
    ::DestroyMenu(menu);
    menu = nullptr;
    return TRUE;
}

HMENU CMenu::GetSubMenu(int position) const
{
    return ::GetSubMenu(menu, position);
}
