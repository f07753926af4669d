// A window's place, visibility, minimised state, icons and painting: every
// change goes through WM_WINDOWPOSCHANGING, and what a window paints lands on
// the picture of its client area.

#include <gtest/gtest.h>

#include <functional>

#include "platform/kernel/VirtualClock.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/WindowCanvas.h"
#include "platform/shell/recording/RecordingShell.h"
#include "platform/win32.h"

namespace {

// A dialog that lets the test see, and change, each pending position change.
class PositionDialog : public CDialog {
public:
    PositionDialog() : CDialog(1) {}

    // Runs before CDialog sees the message, so edits to the WINDOWPOS are what the base class acts
    // on. Left empty, it changes nothing.
    std::function<void(WINDOWPOS&)> onPositionChanging;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only for this message is lParam read as a WINDOWPOS pointer, and calling an empty
        // std::function would throw.
        if (message == WM_WINDOWPOSCHANGING && onPositionChanging) {
            onPositionChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class WindowTest : public ::testing::Test {
protected:
    // Runs the dialog modally with `step` once the loop is idle.
    void RunWith(const std::function<void(HWND)>& step)
    {
        // The lambda holds `step` by reference, which stays valid because DoModal returns only
        // after the loop has ended.
        shell.OnIdle([&](int) {
            step(dialog.GetSafeHwnd());
            // A failed ASSERT inside `step` returns from `step` alone, so the quit is still posted
            // and the modal loop ends.
            PostQuitMessage(0);
        });
        dialog.DoModal();
    }

    // Members are built in this order and destroyed in reverse, so the clock and the shell outlive
    // the dialog.
    pistevo::VirtualClock clock;
    pistevo::shell::RecordingShell shell;
    PositionDialog dialog;
};

TEST_F(WindowTest, AWindowThatDropsEachShowStaysHiddenAndCanStillBeMinimised)
{
    std::vector<UINT> flags;
    dialog.onPositionChanging = [&](WINDOWPOS& position) {
        // Recorded before the show bit is cleared, so the list holds what was asked for, not what
        // was let through.
        flags.push_back(position.flags);
        position.flags &= ~SWP_SHOWWINDOW;
    };
    RunWith([&](HWND window) {
        EXPECT_FALSE(IsWindowVisible(window)) << "the dialog's own show was dropped";
        // ShowWindow answers whether the window was visible before the call, so FALSE here
        // confirms that the dialog's own show had no effect.
        EXPECT_FALSE(ShowWindow(window, SW_SHOW));
        EXPECT_FALSE(IsIconic(window));
        ShowWindow(window, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(window));
        EXPECT_FALSE(IsWindowVisible(window));
        ShowWindow(window, SW_RESTORE);
        EXPECT_FALSE(IsIconic(window));
        ShowWindow(window, SW_HIDE);
    });
    // The four shows are the dialog's own, SW_SHOW, SW_MINIMIZE and SW_RESTORE; a single hide
    // follows, and closing the dialog adds no further entry.
    const UINT unchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    EXPECT_EQ(flags,
              (std::vector<UINT>{unchanged | SWP_SHOWWINDOW, unchanged | SWP_SHOWWINDOW, unchanged | SWP_SHOWWINDOW,
                                 unchanged | SWP_SHOWWINDOW, unchanged | SWP_HIDEWINDOW}));
}

TEST_F(WindowTest, MoveWindowSizesTheClientAreaAsThePendingChangeLeavesIt)
{
    dialog.onPositionChanging = [](WINDOWPOS& position) {
        // With SWP_NOSIZE set the sizes carry no meaning, so only real size changes are altered:
        // 70 by 30 becomes 40 by 30.
        if ((position.flags & SWP_NOSIZE) == 0) {
            position.cx = 40;  // the window takes a width of its own
        }
    };
    RunWith([](HWND window) {
        EXPECT_TRUE(MoveWindow(window, 5, 6, 70, 30, FALSE));
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, 40);
        EXPECT_EQ(client.bottom, 30);
        EXPECT_FALSE(MoveWindow(window, 0, 0, -1, 5, FALSE));
    });
}

TEST_F(WindowTest, TheDialogKeepsItsIconsAndErasesAMinimisedWindowWithItsFaceColour)
{
    // Made-up handle values: the test only compares them. WM_SETICON answers the previous icon,
    // hence 0 for each first set.
    const auto bigIcon = reinterpret_cast<HICON>(0x1230);
    const auto smallIcon = reinterpret_cast<HICON>(0x4560);
    RunWith([&](HWND window) {
        EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon)), 0);
        EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon)), 0);
        EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(bigIcon));
        EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(smallIcon));

        MoveWindow(window, 0, 0, 3, 2, FALSE);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(paint.rcPaint.right, 3);
        EXPECT_EQ(paint.rcPaint.bottom, 2);
        EXPECT_TRUE(SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
        EndPaint(window, &paint);

        BITMAP picture{};
        // GetObjectW answers the number of bytes it wrote, so a full BITMAP proves that the fields
        // below are filled.
        ASSERT_EQ(GetObjectW(pistevo::shell::WindowCanvas::BitmapOf(window), sizeof picture, &picture),
                  static_cast<int>(sizeof picture));
        ASSERT_EQ(picture.bmWidth, 3);
        ASSERT_EQ(picture.bmHeight, 2);
        const auto* pixels = static_cast<const uint32_t*>(picture.bmBits);
        // 3 by 2 gives six 32-bit pixels in a row; the mask leaves the top byte out of the
        // comparison.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(pixels[i] & 0x00FFFFFF, 0x00F0F0F0u) << "pixel " << i;
        }
    });
    // The picture lasts no longer than the modal run: after DoModal none is found for the dialog's
    // handle.
    EXPECT_EQ(pistevo::shell::WindowCanvas::BitmapOf(dialog.GetSafeHwnd()), nullptr);
}

}  // namespace
