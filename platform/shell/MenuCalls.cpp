// LoadMenuW and its companions over the resource table and Menu.

#include <algorithm>
#include <string_view>

#include "platform/shell/Menu.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"
#include "platform/win32/kernel.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"

using pistevo::shell::Menu;

namespace {

const pistevo::shell::MenuItem* ItemAt(HMENU menu, int position)
{
    // The check for a negative position must come before the cast to size_t, which would turn it
    // into a huge index.
    if (menu == nullptr || position < 0) {
        return nullptr;
    }
    const Menu* items = Menu::FromHandle(menu);
    return static_cast<size_t>(position) < items->items.size() ? &items->items[static_cast<size_t>(position)] : nullptr;
}

}  // namespace

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC resource = FindResourceW(instance, name, RT_MENU);
    const void* bytes = resource == nullptr ? nullptr : LockResource(LoadResource(instance, resource));
    if (bytes == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Parse copies what it keeps, so the menu does not depend on the resource bytes afterwards.
    auto menu = Menu::Parse(std::string_view(static_cast<const char*>(bytes), SizeofResource(instance, resource)));
    if (!menu) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The caller owns this menu and gives it back through DestroyMenu.
    return (new Menu(std::move(*menu)))->Handle();
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const auto* item = ItemAt(menu, position);
    // The parent still owns the popup: the handle is good only as long as the parent menu lives,
    // and must not go to DestroyMenu itself.
    return item == nullptr || !item->popup ? nullptr : item->popup->Handle();
}

int GetMenuItemCount(HMENU menu)
{
    return menu == nullptr ? -1 : static_cast<int>(Menu::FromHandle(menu)->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const auto* item = ItemAt(menu, position);
    // A popup has no command and answers -1, like a position out of range; a separator answers 0.
    return item == nullptr || item->popup ? static_cast<UINT>(-1) : item->command;
}

int GetMenuStringW(HMENU menu, UINT position, LPWSTR text, int capacity, UINT flags)
{
    // Items are found by position only: the applet's menus never ask by command.
    const auto* item = (flags & MF_BYPOSITION) != 0 ? ItemAt(menu, static_cast<int>(position)) : nullptr;
    if (item == nullptr) {
        return 0;
    }
    // Without a buffer the answer is the full length, not counting the terminator, so a caller
    // needs one more character than this.
    if (text == nullptr || capacity <= 0) {
        return static_cast<int>(item->text.size());
    }
    // One place is kept for the terminator: "Settings" with a capacity of 5 gives "Sett" and
    // returns 4.
    const size_t length = std::min(item->text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(item->text.begin(), length, text);
    text[length] = u'\0';
    return static_cast<int>(length);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* exclude)
{
    (void)reserved;
    (void)exclude;
    // Alignment or return flags beyond these two are refused rather than ignored.
    if (menu == nullptr || (flags & ~(TPM_LEFTALIGN | TPM_RIGHTBUTTON)) != 0 ||
        !pistevo::shell::MessageLoop::Instance().Exists(owner)) {
        return FALSE;
    }
    pistevo::shell::ShellBackend::Current().TrackPopupMenu(*Menu::FromHandle(menu), POINT{x, y}, owner);
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    // Deleting a top menu frees its popups too, through the items that own them. Null is harmless
    // to delete and only changes the result.
    delete Menu::FromHandle(menu);
    return menu == nullptr ? FALSE : TRUE;
}
