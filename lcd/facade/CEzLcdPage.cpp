/*
 * Deletes the page's children and empties the list before the base destructor runs.
 */
#include "lcd/facade/CEzLcdPage.h"

CEzLcdPage::CEzLcdPage(CEzLcd* creator) : facade(creator) {}

CEzLcdPage::~CEzLcdPage()
{
    for (CLCDBase* child : children) {
        delete child;
    }
    children.clear();
}
