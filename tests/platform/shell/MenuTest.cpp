// Menu resources: the text form, LoadMenuW and its companions, and a popup
// whose choice reaches the owner as WM_COMMAND.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/VirtualClock.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/CMenu.h"
#include "platform/shell/Menu.h"
#include "platform/shell/recording/RecordingShell.h"
#include "platform/win32.h"

// Declared outside the unnamed namespace: inside it the name would have internal linkage and could
// not link to a definition in another source file.
HINSTANCE ShellTestResources();

namespace {

using pistevo::shell::Menu;

TEST(MenuTest, ParsesPopupsItemsAndSeparators)
{
    // One text mixes a comment line, a blank line, a CRLF ending and a nested popup. The bytes C3
    // A9 are UTF-8 for U+00E9, and 65535 is the largest command that still fits a word.
    const auto menu = Menu::Parse(
        "// c\nPOPUP \"Top\"\n  MENUITEM \"Go \xC3\xA9\", 7\n\n  MENUITEM SEPARATOR\r\n"
        "  POPUP \"More\"\n    MENUITEM \"Deep\", 65535\n  END\nEND\n");
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->items.size(), 1u);
    const Menu& top = *menu->items[0].popup;
    EXPECT_EQ(menu->items[0].text, u"Top");
    ASSERT_EQ(top.items.size(), 3u);
    EXPECT_EQ(top.items[0].text, u"Go \u00E9");
    EXPECT_EQ(top.items[0].command, 7u);
    EXPECT_TRUE(top.items[1].separator);
    ASSERT_TRUE(top.items[2].popup);
    EXPECT_EQ(top.items[2].popup->items[0].command, 65535u);
}

TEST(MenuTest, RefusesMalformedTexts)
{
    // Each text breaks one rule, so a refusal points at that rule. The byte B0 can only continue a
    // UTF-8 character, never begin one.
    const char* const cases[] = {
        "POPUP \"A\"\n MENUITEM \"x\", 1\n",           // no END
        "POPUP \"A\"\nEND\nEND\n",                     // END without a popup
        "POPUP \"A\"\n MENUITEM \"x\", 0\nEND\n",      // command 0
        "POPUP \"A\"\n MENUITEM \"x\", 65536\nEND\n",  // beyond a word
        "POPUP \"A\"\n MENUITEM \"x\" 1\nEND\n",       // no comma
        "POPUP \"A\"\n ITEM \"x\", 1\nEND\n",          // unknown line
        "POPUP \"\xB0\"\nEND\n",                       // not UTF-8
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Menu::Parse(text).has_value()) << text;
    }
}

TEST(MenuTest, LoadMenuWReadsTheResourceAndSaysWhyItCannot)
{
    HMENU menu = LoadMenuW(ShellTestResources(), MAKEINTRESOURCEW(1));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);
    // The separator counts as an item. It answers command 0, while an item that opens a popup
    // answers -1, so neither can be taken for a real command.
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 0), 100u);
    EXPECT_EQ(GetMenuItemID(popup, 1), 0u);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
    // Five units hold four characters and the terminator, so the longer text is cut to "Abou", and
    // the count returned leaves the terminator out.
    WCHAR text[5];
    EXPECT_EQ(GetMenuStringW(popup, 0, text, 5, MF_BYPOSITION), 4);
    EXPECT_EQ(std::u16string(text), u"Abou");
    EXPECT_TRUE(DestroyMenu(menu));

    // Resource 2 is found but refused as a menu, resource 3 is not found at all; only the last
    // error tells the two apart, so it is read straight after each call.
    EXPECT_EQ(LoadMenuW(ShellTestResources(), MAKEINTRESOURCEW(2)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(LoadMenuW(ShellTestResources(), MAKEINTRESOURCEW(3)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST(MenuTest, TheHolderReplacesAndDestroysItsMenu)
{
    CMenu holder;
    EXPECT_TRUE(holder.LoadMenu(ShellTestResources(), 1));
    EXPECT_NE(holder.GetSubMenu(0), nullptr);
    // Loading again releases the first menu (the sanitizer build sees a leak
    // otherwise); a failed load leaves none.
    EXPECT_TRUE(holder.LoadMenu(ShellTestResources(), 1));
    EXPECT_FALSE(holder.LoadMenu(ShellTestResources(), 2));
    EXPECT_EQ(holder.GetSafeHmenu(), nullptr);
    EXPECT_EQ(holder.GetSubMenu(0), nullptr);
}

TEST(MenuTest, ACopyHoldsPopupsOfItsOwn)
{
    auto menu = Menu::Parse("POPUP \"Tray\"\n  MENUITEM \"Exit\", 101\nEND\n");
    ASSERT_TRUE(menu);
    // The copy is taken from a menu that is destroyed before the copy is read, so a popup merely
    // borrowed from it would be gone by then.
    auto original = std::make_unique<Menu>(*menu);
    const Menu copy = *original;
    original.reset();
    ASSERT_EQ(copy.items.size(), 1u);
    ASSERT_TRUE(copy.items[0].popup);
    // `menu` is still alive here, so its popup's address cannot have been reused and different
    // pointers do mean different popups.
    EXPECT_NE(copy.items[0].popup.get(), menu->items[0].popup.get());
    EXPECT_EQ(copy.items[0].popup->items[0].text, u"Exit");
    EXPECT_EQ(copy.items[0].popup->items[0].command, 101u);
}

class PopupDialog : public CDialog {
public:
    PopupDialog() : CDialog(1) {}
    std::vector<UINT> commands;
    BOOL tracked = FALSE;

protected:
    BOOL OnInitDialog() override
    {
        menu.LoadMenu(ShellTestResources(), 1);
        // TPM_RETURNCMD is not among the flags, so the result only says whether the popup was
        // tracked; the choice comes separately as WM_COMMAND.
        tracked = TrackPopupMenu(menu.GetSubMenu(0), TPM_RIGHTBUTTON, 12, 34, 0, GetSafeHwnd(), nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            // The quit request ends the modal run once the choice is recorded; nothing else in
            // this dialog would end it.
            PostQuitMessage(0);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    // A member, so that the menu outlives OnInitDialog and is released with the dialog.
    CMenu menu;
};

TEST(MenuTest, TheChosenItemArrivesAsACommand)
{
    pistevo::VirtualClock clock;
    pistevo::shell::RecordingShell shell;
    // Set before DoModal, because the popup already opens while the dialog initialises.
    shell.ChooseFromNextPopup(101);
    PopupDialog dialog;
    dialog.DoModal();
    EXPECT_TRUE(dialog.tracked);
    EXPECT_EQ(dialog.commands, std::vector<UINT>{101});
    ASSERT_FALSE(shell.Calls().empty());
    EXPECT_EQ(shell.Calls()[0], "Popup at 12,34: About... 100, -, Exit 101");
}

}  // namespace
