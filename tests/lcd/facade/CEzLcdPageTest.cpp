// The facade's page owns what is added to it.

#include "lcd/facade/CEzLcdPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LoggedObject : public CLCDBase {
public:
    LoggedObject(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~LoggedObject() override { log.push_back(name); }

private:
    // A reference: the vector must outlive the object, whose destructor writes to it.
    std::vector<std::string>& log;
    std::string name;
};

TEST(CEzLcdPage, DeletesItsChildrenInListOrder)
{
    std::vector<std::string> log;
    // Allocated with new so that the test picks the moment of deletion and can read the log
    // afterwards.
    auto* page = new CEzLcdPage(nullptr);
    page->AddObject(new LoggedObject(log, "first"));
    page->AddObject(new LoggedObject(log, "second"));
    page->AddObject(new LoggedObject(log, "third"));
    EXPECT_TRUE(log.empty());

    // The objects are never deleted here; the page's destructor must do it.
    delete page;
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
