/*
 * Rebuilds a shell menu in a QMenu by recursion, in item order.
 */
#include "platform/shell/qt/QtMenu.h"

namespace pistevo::shell {

void AddMenuItems(QMenu& menu, const Menu& items)
{
    for (const MenuItem& item : items.items) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.separator) {
            menu.addSeparator();
        } else if (item.popup) {
            AddMenuItems(*menu.addMenu(text), *item.popup);
        } else {
            // The command rides along as data, which the menu's users read back when an item is
            // chosen.
            menu.addAction(text)->setData(item.command);
        }
    }
}

}  // namespace pistevo::shell
