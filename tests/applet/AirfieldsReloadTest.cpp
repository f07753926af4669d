// A reload requested while one runs is not lost: it starts when the running
// one's result is taken, and reads the file as it is then.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "applet/airfields/AirfieldsReload.h"
#include "platform/win32.h"
#include "tests/platform/shell/CountingWindow.h"

namespace {

namespace fs = std::filesystem;
constexpr UINT kReady = WM_USER + 9;

// Two requests are made back to back, and the file is edited between the end of the first load and
// the taking of its result. The airbase counts, 3 and then 4, tell which state of the file each
// load read.
TEST(AirfieldsReloadTest, ARequestWhileALoadRunsLoadsTheFileAgainAfterIt)
{
    char pattern[] = "/tmp/pistevo-reload-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "Airfields.xml";
    const fs::path fixtures = fs::path(PISTEVO_SOURCE_DIR) / "tests/applet/fixtures";
    fs::copy_file(fixtures / "three.xml", file);

    {
        // The inner block destroys the reload and its window before the folder is removed.
        CountingWindow window(kReady);
        AirfieldsReload reload(AirfieldsLocation::Named(file.string()), kReady);
        const auto loading = [&] { return reload.Loading(); };
        reload.Request(window.Handle());
        reload.Request(window.Handle());
        ASSERT_TRUE(window.WaitFor(1, loading));
        // Must come before Take, which starts the remembered load; a second load begun at its
        // request could have read the three old entries.
        fs::copy_file(fixtures / "three-edited.xml", file, fs::copy_options::overwrite_existing);

        auto first = reload.Take();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->airbases.size(), 3u);

        ASSERT_TRUE(window.WaitFor(2, loading));
        // Two requests give two ready messages, one for each load.
        EXPECT_EQ(window.Count(), 2);
        auto second = reload.Take();
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->error, "");
        EXPECT_EQ(second->airbases.size(), 4u) << "the second load read the file as it was saved after the first";
    }
    fs::remove_all(folder);
}

}  // namespace
