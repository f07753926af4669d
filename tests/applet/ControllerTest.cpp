// The controller's life: start-up, the 30 ms tick, the tray icon and its
// menu, and the ways start-up can stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "applet/resources/AppletResources.h"
#include "platform/shell/WindowCanvas.h"
#include "tests/applet/AppletFixture.h"

namespace {

// The 32-bit pixels of a bitmap, row by row, without their fourth byte.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap)
{
    // GetObjectW gives the number of bytes it filled in, so a null handle or one that is no bitmap
    // yields an empty vector. Callers compare sizes or whole vectors, so the empty result fails
    // their checks. The bitmap must hold 32 bits a pixel with its bits in memory, since the loop
    // below reads them as uint32_t.
    BITMAP picture{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof picture, &picture) != static_cast<int>(sizeof picture)) {
        return {};
    }
    const auto* bits = static_cast<const uint32_t*>(picture.bmBits);
    // Rows of 32-bit pixels need no padding, so width * height values in a row cover the whole
    // picture; 50 by 40 gives 2000. The cast widens the product before it is added to the pointer.
    std::vector<uint32_t> pixels(bits, bits + static_cast<ptrdiff_t>(picture.bmWidth) * picture.bmHeight);
    for (uint32_t& pixel : pixels) {
        // GDI gives the fourth byte no dependable value, so it is cleared and two pictures compare
        // by colour alone.
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

// A dialog's face colour with `icon` drawn at 32 by 32 at (x, y).
std::vector<uint32_t> FaceWithIcon(int width, int height, int x, int y, HICON icon)
{
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down: row 0 comes first in memory, which is the
    // order in which the tests index y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // Red, green and blue are equal here, so the value reads the same as a COLORREF and as a pixel
    // in memory, although their byte orders differ.
    HBRUSH face = CreateSolidBrush(0x00F0F0F0);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, face);
    DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // The pixels are copied while the bitmap still exists, because its bits go with it at
    // DeleteObject.
    std::vector<uint32_t> pixels = PixelsOf(bitmap);
    // The old bitmap goes back into the DC first: a bitmap that is still selected cannot be
    // deleted.
    SelectObject(dc, previous);
    DeleteObject(face);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

// The constants are lines of the recording shell's transcript. The tests compare whole
// transcripts, so an extra, missing or reordered call fails them. A change of the tip's wording or
// of the menu has to be made here too.
class ControllerTest : public AppletFixture {
protected:
    const std::string three = SourceFile("tests/applet/fixtures/three.xml");
    static constexpr const char* kMenuHanded = "Icon menu id 128: About... 57664, -, Exit 57665";
    static constexpr const char* kAdded =
        "Icon add id 128 flags 7 tip Pistevo\nno LCD found: start lcd-emulator or plug in a keyboard";
    // The same tip as in kAdded: when start-up stops early, no tick has yet put an airfield into
    // the tip, so the delete still carries the first one.
    static constexpr const char* kDeletedBeforeStart =
        "Icon delete id 128 flags 7 tip Pistevo\nno LCD found: start lcd-emulator or plug in a keyboard";
    static constexpr const char* kNoLcd = "no LCD found: start lcd-emulator or plug in a keyboard";
    static constexpr const char* kMenu = "Popup at 0,0: About... 57664, -, Exit 57665";

    // The tip lines that the recording shell saw, in order.
    std::vector<std::string> Tips() const
    {
        // " tip " is five characters long, hence at + 5. "Icon modify id 128 flags 4 tip Pistevo"
        // becomes "Icon modify:Pistevo". Entries without a tip, such as the menu and the balloon
        // (which has " title "), are left out.
        std::vector<std::string> tips;
        for (const std::string& call : shell.Calls()) {
            const auto at = call.find(" tip ");
            if (at != std::string::npos) {
                tips.push_back(call.substr(0, call.find(" id ")) + ":" + call.substr(at + 5));
            }
        }
        return tips;
    }
};

TEST_F(ControllerTest, StartsHiddenInTheTrayAndTicksOnTheThirtyMillisecondBeat)
{
    // Plugged in before the controller exists, so the first tip already lacks the "no LCD found"
    // line.
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    MakeController(three);
    std::vector<BOOL> visible;
    DWORD started = 0;
    int monoFrames = 0;
    int colorFrames = 0;
    bool sleeping = false;
    // The callback runs on each of the ten beats, also while the controller's own timer sleeps.
    // The variables keep what the last beat saw, to be checked after the run.
    const int code = Run(10, [&](int tick) {
        visible.push_back(IsWindowVisible(controller->GetSafeHwnd()));
        sleeping = controller->TicksSleeping();
        if (tick == 0) {
            started = GetTickCount();
        }
        monoFrames = service.FramesSent(DeviceTypeMono);
        colorFrames = service.FramesSent(DeviceTypeColor);
    });

    EXPECT_EQ(code, 0);
    EXPECT_EQ(controller->StartFailure(), "");
    // The first tick draws both pages, the second gives their texts their
    // colours; then nothing can change before the texts' start delay is
    // over, and the ticks sleep.
    EXPECT_EQ(shell.TimerTicks(), 2);
    EXPECT_TRUE(sleeping);
    // Ten beats of 30 ms make 300, counted from the first callback. The beats go on although only
    // two timer ticks were delivered.
    EXPECT_EQ(GetTickCount() - started, 300u);
    EXPECT_TRUE(std::all_of(visible.begin(), visible.end(), [](BOOL v) { return v == FALSE; }));
    // One tip change in ten beats: an unchanged tip is not sent again. The popup near the end
    // belongs to the way Run leaves the applet, through "Exit" in the menu.
    EXPECT_EQ(shell.Calls(),
              (std::vector<std::string>{kMenuHanded, kAdded, "Icon modify id 128 flags 4 tip Pistevo\n1/3 Alpha", kMenu,
                                        "Icon delete id 128 flags 7 tip Pistevo\n1/3 Alpha"}));
    EXPECT_FALSE(shell.IconShown());
    // The first tick sends each keyboard its page; the ticks after it change
    // nothing on the screens (no text is due to scroll yet) and send nothing.
    EXPECT_EQ(monoFrames, 1);
    EXPECT_EQ(colorFrames, 1);
    EXPECT_EQ(controller->Airbases().size(), 3u);
    EXPECT_EQ(TextOf(controller->Mono().m_monoName), u"7.Alpha");
    EXPECT_EQ(TextOf(controller->Color().m_colorName), u"7.Alpha");
}

TEST_F(ControllerTest, AServiceThatCannotStartEndsTheRunBeforeTheFileIsRead)
{
    // Must be set before Run, which is where the service is started.
    service.FailStart();
    // The file does not exist: reading it would have failed differently.
    MakeController(SourceFile("tests/applet/fixtures/absent.xml"));
    EXPECT_EQ(Run(5), CRididIdiVaroDlg::kStartFailed);
    // rfind with position 0 matches only at the beginning, so this checks the prefix and leaves
    // the reason after it open.
    EXPECT_EQ(controller->StartFailure().rfind("pistevo: cannot start the LCD service: ", 0), 0u)
        << controller->StartFailure();
    EXPECT_TRUE(controller->Airbases().empty());
    EXPECT_EQ(shell.TimerTicks(), 0);
    // The icon is added before the service is started, so a failed start has to take it away
    // again.
    EXPECT_EQ(shell.Calls(), (std::vector<std::string>{kMenuHanded, kAdded, kDeletedBeforeStart}));
}

TEST_F(ControllerTest, ALoadErrorNamesTheFileAndEndsTheRunWithoutPagesOrTimer)
{
    const std::string file = SourceFile("tests/applet/fixtures/malformed.xml");
    MakeController(file);
    EXPECT_EQ(Run(5), CRididIdiVaroDlg::kStartFailed);
    EXPECT_EQ(controller->StartFailure(), file + ":4: bad parse");
    EXPECT_EQ(shell.TimerTicks(), 0);
    // The name fields are still null, which shows that neither page was built before the file was
    // read.
    EXPECT_EQ(controller->Mono().m_monoName, nullptr);
    EXPECT_EQ(controller->Color().m_colorName, nullptr);
    EXPECT_EQ(shell.Calls(), (std::vector<std::string>{kMenuHanded, kAdded, kDeletedBeforeStart}));
}

TEST_F(ControllerTest, AKeyboardPluggedInLaterShowsTheAirfieldOfThatMoment)
{
    MakeController(three);
    int framesBeforePlug = -1;
    int framesAfterPlug = 0;
    Run(12, [&](int tick) {
        // Read on every beat before that beat's plug or press, so the value left after the run is
        // the count at beat 11, well after the press at beat 6.
        framesAfterPlug = service.FramesSent(DeviceTypeMono);
        if (tick == 3) {
            framesBeforePlug = service.FramesSent(DeviceTypeMono);
            service.Plug(DeviceTypeMono);
        }
        if (tick == 6) {
            // Held from beat 6 to beat 8, so that at least one tick finds the button down; the
            // index then goes from 0 to 1, a single step for the whole press.
            service.Press(DeviceTypeMono, SoftButtonMono3);
        }
        if (tick == 8) {
            service.Press(DeviceTypeMono, 0);
        }
    });
    EXPECT_EQ(framesBeforePlug, 0);
    // One frame when the keyboard opens, one for the step to the next airfield.
    EXPECT_EQ(framesAfterPlug, 2);
    EXPECT_EQ(controller->CurrentIndex(), 1u);
    EXPECT_EQ(TextOf(controller->Mono().m_monoName), u"8.Bravo");
}

TEST_F(ControllerTest, APressReleasedBeforeTheNextTickIsNeverSeen)
{
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    MakeController(three);
    Run(6, [&](int tick) {
        if (tick == 2) {
            // Press and release happen inside one callback, thus between two ticks. The controller
            // acts on the button state a tick finds, and by then it is 0 again on both keyboards.
            service.Press(DeviceTypeMono, SoftButtonMono3);
            service.Press(DeviceTypeMono, 0);
            service.Press(DeviceTypeColor, SoftButtonColor5);
            service.Press(DeviceTypeColor, 0);
        }
    });
    EXPECT_EQ(controller->CurrentIndex(), 0u);
}

TEST_F(ControllerTest, OnlyARightButtonReleaseOpensTheMenuAndAboutShowsTheBalloon)
{
    MakeController(three);
    std::vector<LRESULT> answers;
    Run(3, [&](int tick) {
        if (tick != 1) {
            return;
        }
        for (LPARAM mouse : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_RBUTTONDOWN}) {
            // The message has the tray's form: the icon's id in wParam and the mouse message in
            // lParam. The answer tells whether it was handled: 0 for these four, 1 for the release
            // of the right button below.
            answers.push_back(SendMessageW(controller->GetSafeHwnd(), CRididIdiVaroDlg::kTrayMessage, 128, mouse));
        }
        // "About..." twice, once through the menu.
        shell.ChooseFromNextPopup(CRididIdiVaroDlg::kAboutCommand);
        answers.push_back(SendMessageW(controller->GetSafeHwnd(), CRididIdiVaroDlg::kTrayMessage, 128, WM_RBUTTONUP));
        // Posted, not sent: the command is handled after this callback returns and brings the
        // second balloon, this time without a popup before it.
        PostMessageW(controller->GetSafeHwnd(), WM_COMMAND, CRididIdiVaroDlg::kAboutCommand, 0);
    });
    EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0, 0, 0, 1}));
    const std::string balloon =
        "Icon modify id 128 flags 16 title Orvane Pistevo for LCD Keyboards timeout 20000 info-flags 1";
    const std::string tip = "Icon modify id 128 flags 4 tip Pistevo\n1/3 Alpha\n" + std::string(kNoLcd);
    const std::string removed = "Icon delete id 128 flags 7 tip Pistevo\n1/3 Alpha\n" + std::string(kNoLcd);
    EXPECT_EQ(shell.Calls(),
              (std::vector<std::string>{kMenuHanded, kAdded, tip, kMenu, balloon, balloon, kMenu, removed}));

    const NOTIFYICONDATAW& about = shell.IconData()[4];
    const std::u16string credits(about.szInfo);
    // Three line breaks, so the credits are four lines.
    EXPECT_EQ(std::count(credits.begin(), credits.end(), u'\n'), 3);
    EXPECT_EQ(about.cbSize, NOTIFYICONDATAW_V3_SIZE);
    // The delete after the balloons carries the icon's whole data again.
    const NOTIFYICONDATAW& deleted = shell.IconData().back();
    EXPECT_EQ(deleted.uCallbackMessage, CRididIdiVaroDlg::kTrayMessage);
    EXPECT_NE(deleted.hIcon, nullptr);
    EXPECT_EQ(deleted.hWnd, about.hWnd);
}

TEST_F(ControllerTest, TheTipFollowsTheAirfieldAndTheLinkAndIsSentOnlyWhenItChanges)
{
    // No keyboard is there at first. The plug at beat 3 takes the "no LCD" line away, the press at
    // beat 8 moves to Bravo and the unplug at beat 14 brings the line back. Six entries in twenty
    // beats leave no room for a repeated tip.
    MakeController(three);
    Run(20, [&](int tick) {
        if (tick == 3) {
            service.Plug(DeviceTypeColor);
        }
        if (tick == 8) {
            service.Press(DeviceTypeColor, SoftButtonColor1);
        }
        if (tick == 10) {
            service.Press(DeviceTypeColor, 0);
        }
        if (tick == 14) {
            service.Unplug(DeviceTypeColor);
        }
    });
    const std::string noLcd = std::string("\n") + kNoLcd;
    EXPECT_EQ(Tips(), (std::vector<std::string>{
                          "Icon add:Pistevo" + noLcd,
                          "Icon modify:Pistevo\n1/3 Alpha" + noLcd,
                          "Icon modify:Pistevo\n1/3 Alpha",
                          "Icon modify:Pistevo\n2/3 Bravo",
                          "Icon modify:Pistevo\n2/3 Bravo" + noLcd,
                          // "Exit" went through the menu on the last tick.
                          "Icon delete:Pistevo\n2/3 Bravo" + noLcd,
                      }));
}

TEST_F(ControllerTest, TheWindowShowsTheApplicationIconCentredWhenMinimisedAndStaysHidden)
{
    MakeController(three);
    // LoadIconW returns one shared handle for a resource however often it is loaded, so the
    // window's icons can be compared with it by handle.
    const auto application = reinterpret_cast<LRESULT>(LoadIconW(AppletResources(), MAKEINTRESOURCEW(128)));
    ASSERT_NE(application, 0);
    Run(2, [&](int tick) {
        if (tick != 1) {
            return;
        }
        const HWND window = controller->GetSafeHwnd();
        EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), application);
        EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), application);
        EXPECT_EQ(SendMessageW(window, WM_QUERYDRAGICON, 0, 0), application);

        ShowWindow(window, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(window));
        EXPECT_FALSE(IsWindowVisible(window)) << "a show on the way to minimised is dropped too";
        struct Case {
            // For 50 by 40, x is 19 / 2 = 9 and y is 9 / 2 = 4, rounded down. A width of 32 gives
            // 1 / 2 = 0, so the icon just fits.
            int width, height, x, y;
        };
        // x = (width - 32 + 1) / 2, y = (height - 32 + 1) / 2.
        for (const Case c : {Case{50, 40, 9, 4}, Case{33, 33, 1, 1}, Case{32, 45, 0, 7}}) {
            MoveWindow(window, 0, 0, c.width, c.height, TRUE);
            const std::vector<uint32_t> painted = PixelsOf(pistevo::shell::WindowCanvas::BitmapOf(window));
            // Stops the callback on a wrong size, since the loops below index the vector by the
            // expected width and height.
            ASSERT_EQ(painted.size(), static_cast<size_t>(c.width * c.height)) << c.width << "x" << c.height;
            int iconPixels = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const uint32_t pixel = painted[static_cast<size_t>(y) * c.width + x];
                    const bool inBox = x >= c.x && x < c.x + 32 && y >= c.y && y < c.y + 32;
                    if (!inBox) {
                        EXPECT_EQ(pixel, 0x00F0F0F0u) << "erased at " << x << "," << y;
                    }
                    // Counts the pixels in the box that differ from the face colour. Transparent
                    // parts of the icon show the face, so the count stays below 32 * 32 = 1024 and
                    // is only asked to exceed 200.
                    iconPixels += inBox && pixel != 0x00F0F0F0u;
                }
            }
            EXPECT_GT(iconPixels, 200) << "the icon is drawn in its box";
            // The count above is needed beside this comparison: an icon that draws nothing would
            // leave both pictures blank and equal.
            EXPECT_EQ(painted, FaceWithIcon(c.width, c.height, c.x, c.y, reinterpret_cast<HICON>(application)));
        }

        // Restored, the window paints as a dialog does: nothing.
        ShowWindow(window, SW_RESTORE);
        EXPECT_FALSE(IsWindowVisible(window));
        MoveWindow(window, 0, 0, 20, 10, TRUE);
        // 20 * 10 = 200 pixels, all still zero: not even the face colour has been painted on the
        // resized window.
        EXPECT_EQ(PixelsOf(pistevo::shell::WindowCanvas::BitmapOf(window)), std::vector<uint32_t>(200, 0));
    });
}

TEST_F(ControllerTest, WithoutANotificationAreaTheAppletStillRuns)
{
    // Set before the controller is made, so that the very first attempt to add the icon fails.
    shell.SetNotifyResult(FALSE);
    service.PlugBeforeConnect({DeviceTypeMono});
    MakeController(three);
    int frames = 0;
    EXPECT_EQ(Run(4, [&](int) { frames = service.FramesSent(DeviceTypeMono); }), 0);
    EXPECT_GT(shell.TimerTicks(), 0);
    EXPECT_EQ(frames, 1);
}

}  // namespace
