#pragma once
// A menu of the shell as the items of a QMenu, each action carrying its
// command as data.

#include <QMenu>

#include "platform/shell/Menu.h"

namespace pistevo::shell {

void AddMenuItems(QMenu& menu, const Menu& items);

}  // namespace pistevo::shell
