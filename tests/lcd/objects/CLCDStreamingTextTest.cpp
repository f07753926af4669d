#include "lcd/objects/CLCDStreamingText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/VirtualClock.h"
#include "tests/lcd/objects/TextFrames.h"

namespace pistevo::test {
namespace {

constexpr const char16_t* kGap = u"    \u00A4    ";

class TestStreaming : public CLCDStreamingText {
public:
    using CLCDStreamingText::children;
    using CLCDStreamingText::elapsed;
    using CLCDStreamingText::head;
    using CLCDStreamingText::layoutDirty;
    using CLCDStreamingText::scrollRemainder;
    using CLCDStreamingText::state;
    using CLCDStreamingText::stillPiece;

    CLCDText& Piece(size_t i) { return *static_cast<CLCDText*>(children.at(i)); }
    // The collection's own walk, which draws every piece of the band.
    void DrawEveryPiece(CLCDGfxBase& gfx) { CLCDCollection::OnDraw(gfx); }  // NOLINT(bugprone-parent-virtual-call)
    std::u16string PieceText(size_t i) { return Piece(i).GetText(); }
    int PieceX(size_t i) { return Piece(i).GetLogicalOrigin().x; }
    // What stands in place of the band until it moves; empty without one.
    std::u16string StillText() { return stillPiece != nullptr ? stillPiece->GetText() : u""; }
};

// A scrolling text built as the factories build one, on a virtual clock,
// drawn frame by frame as the output draws a page.
class StreamingTextTest : public testing::Test {
protected:
    // "12.Kutaisi" in 8-point Arial is 47 pixels wide.
    void Build(int width, UINT alignment = DT_LEFT, int speed = 15, int threshold = 10)
    {
        text.Initialize();
        text.SetOrigin(0, 0);
        text.SetFontFaceName(u"Arial");
        text.fitAlignment = alignment;
        text.SetText(u" ");
        text.SetGapText(kGap);
        text.startDelay = 1500;
        text.speed = speed;
        text.stepThreshold = threshold;
        text.SetSize(width, 14);
        text.SetFontPointSize(8);
        text.SetLogicalOrigin(0, 0);
    }
    void Frame(DWORD milliseconds = 30)
    {
        clock.Advance(milliseconds);
        text.OnUpdate(GetTickCount());
        frame.Clear();
        DrawThroughWalk(frame.surface, text);
    }
    // Sets a text and runs frames until it scrolls: the rebuild frame, the
    // start delay and the frame that starts the scroll.
    void StartScrolling(const char16_t* content)
    {
        text.SetText(content);
        Frame();
        while (text.state == 0)
            Frame();
    }
    // Runs one frame and gives how far the band moved left in it, across a
    // wrap of the head too (a frame wraps at most once).
    int Travel(DWORD milliseconds = 30)
    {
        CLCDBase* headBefore = text.children.front();
        CLCDBase* secondBefore = text.children.at(1);
        const int headX = text.PieceX(0);
        const int secondX = text.PieceX(1);
        Frame(milliseconds);
        if (text.children.front() == headBefore)
            return headX - text.PieceX(0);
        EXPECT_EQ(text.children.front(), secondBefore) << "a wrap moves one piece to the end";
        return secondX - text.PieceX(0);
    }
    // One text and one gap: moving by this shows the same picture.
    int Repeat() { return text.Piece(0).GetLineExtent().cx + text.Piece(1).GetLineExtent().cx; }
    // The band stays continuous: every piece starts where the one before it ends.
    void ExpectContinuousBand()
    {
        for (size_t i = 1; i < text.children.size(); ++i)
            ASSERT_EQ(text.PieceX(i), text.PieceX(i - 1) + text.Piece(i - 1).GetLineExtent().cx) << "piece " << i;
        ASSERT_EQ(text.head, text.children.front());
    }

    // The pixels of the box's rows, left of x 160.
    std::vector<uint32_t> BoxPixels()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 160; ++x)
                pixels.push_back(frame.At(x, y));
        return pixels;
    }

    VirtualClock clock;
    ColourFrame frame;
    TestStreaming text;
};

TEST_F(StreamingTextTest, ATextAsWideAsTheBoxStandsStillWithTheFitAlignment)
{
    Build(47, DT_RIGHT);
    text.SetText(u"12.Kutaisi");
    Frame();
    ASSERT_EQ(text.children.size(), 1u);
    EXPECT_EQ(text.Piece(0).GetLineExtent().cx, 47);
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_EQ(text.state, 1) << "the state moves on although nothing scrolls";
    EXPECT_EQ(text.PieceX(0), 0);
    const RECT still = frame.Ink();
    Frame();
    EXPECT_EQ(frame.Ink(), still);
}

TEST_F(StreamingTextTest, AWiderTextBecomesABandOfTextAndGaps)
{
    Build(46);
    text.SetText(u"12.Kutaisi");
    Frame();
    ASSERT_EQ(text.children.size(), 4u);
    const std::vector<std::u16string> pieces = {text.PieceText(0), text.PieceText(1), text.PieceText(2),
                                                text.PieceText(3)};
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"12.Kutaisi", kGap, u"12.Kutaisi", kGap}));
    EXPECT_EQ(text.PieceX(0), 0);
    EXPECT_EQ(text.PieceX(1), 47);
    ExpectContinuousBand();
    EXPECT_EQ(text.Piece(0).GetLogicalSize().cx, 47);
}

TEST_F(StreamingTextTest, WaitsMoreThanTheStartDelayFromTheChange)
{
    Build(40);
    text.SetText(u"12.Kutaisi");
    clock.Advance(500);  // the rebuild comes later than the change
    Frame();
    int frames = 0;
    while (text.state == 0) {
        Frame();
        EXPECT_EQ(text.PieceX(0), 0);
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // 500 + 30 ms at the rebuild, then 30 ms frames until more than 1500 ms passed.
    EXPECT_GT(530 + 30 * frames, 1500);
    EXPECT_LE(530 + 30 * (frames - 1), 1500);
    Frame();
    EXPECT_EQ(text.PieceX(0), 0) << "the first scrolling frame carries only a fraction";
}

TEST_F(StreamingTextTest, AtFifteenPixelsPerSecondTheTwentyThirdFrameMovesTenPixels)
{
    Build(40, DT_LEFT, 15, 10);
    StartScrolling(u"12.Kutaisi");
    for (int i = 1; i <= 22; ++i) {
        Frame();
        ASSERT_EQ(text.PieceX(0), 0) << "frame " << i;
    }
    Frame();
    EXPECT_EQ(text.PieceX(0), -10);
    EXPECT_NEAR(text.scrollRemainder, 0.35f, 1e-4f);
    ExpectContinuousBand();
}

TEST_F(StreamingTextTest, AtFortyFivePixelsPerSecondTheMovesRunOneOneTwo)
{
    Build(40, DT_LEFT, 45, 1);
    StartScrolling(u"12.Kutaisi Senaki");
    std::vector<int> moves;
    int previous = text.PieceX(0);
    for (int i = 0; i < 12; ++i) {
        Frame();
        if (text.head != text.children.front() || text.PieceX(0) > previous)
            break;  // a wrap; the text is long enough not to get there
        moves.push_back(previous - text.PieceX(0));
        previous = text.PieceX(0);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2}));
}

TEST_F(StreamingTextTest, TheHeadWrapsToTheEndWithoutAJump)
{
    Build(40, DT_LEFT, 45, 1);
    StartScrolling(u"12.Kutaisi");
    const std::u16string first = text.PieceText(0);
    int wraps = 0;
    for (int i = 0; i < 400 && wraps < 3; ++i) {
        CLCDBase* headBefore = text.head;
        Frame();
        ExpectContinuousBand();
        if (text.head != headBefore) {
            ++wraps;
            EXPECT_EQ(text.children.back(), headBefore) << "the old head goes to the end";
            EXPECT_LE(text.PieceX(0), 0);
            EXPECT_GT(text.PieceX(0) + text.Piece(0).GetLineExtent().cx, 0) << "the new head is in the box";
        }
        EXPECT_EQ(frame.Ink().right > 0, true) << "the box never runs empty, frame " << i;
    }
    EXPECT_EQ(wraps, 3);
    EXPECT_EQ(text.PieceText(0), kGap) << "after an odd number of wraps a gap leads";
}

TEST_F(StreamingTextTest, TheSameTextKeepsScrollingAndANewOneRestarts)
{
    Build(40, DT_LEFT, 45, 1);
    StartScrolling(u"12.Kutaisi");
    for (int i = 0; i < 10; ++i)
        Frame();
    const int position = text.PieceX(0);
    ASSERT_LT(position, 0);
    text.SetText(u"12.Kutaisi");
    Frame();
    EXPECT_EQ(text.state, 1);
    EXPECT_LT(text.PieceX(0), position);

    text.SetText(u"13.Senaki-Kolkhi");
    EXPECT_EQ(text.state, 0);
    EXPECT_EQ(text.elapsed, 0u);
    ASSERT_EQ(text.children.size(), 1u);
    Frame();
    EXPECT_EQ(text.PieceX(0), 0);
    EXPECT_EQ(text.PieceText(0), u"13.Senaki-Kolkhi");
}

TEST_F(StreamingTextTest, AMoveAlongOneAxisKeepsThePositionAndOneInBothRestarts)
{
    Build(40, DT_LEFT, 45, 1);
    StartScrolling(u"12.Kutaisi");
    for (int i = 0; i < 10; ++i)
        Frame();
    const int position = text.PieceX(0);
    text.SetOrigin(20, 0);
    EXPECT_EQ(text.state, 1);
    EXPECT_EQ(text.PieceX(0), position);
    for (size_t i = 0; i < text.children.size(); ++i)
        EXPECT_EQ(text.Piece(i).GetOrigin().x, 20);
    text.SetOrigin(POINT{20, 30});
    EXPECT_EQ(text.Piece(0).GetOrigin().y, 30);
    EXPECT_EQ(text.state, 1);

    text.SetOrigin(25, 35);
    EXPECT_EQ(text.state, 0);
    ASSERT_EQ(text.children.size(), 1u);
    EXPECT_EQ(text.Piece(0).GetOrigin().x, 25);
    EXPECT_EQ(text.Piece(0).GetOrigin().y, 35);
}

TEST_F(StreamingTextTest, RecolouringReachesEveryPieceWithoutARestart)
{
    Build(40, DT_LEFT, 45, 1);
    StartScrolling(u"12.Kutaisi");
    Frame();
    const int position = text.PieceX(0);
    text.SetForegroundColor(RGB(255, 0, 0));
    Frame();
    EXPECT_EQ(text.state, 1);
    EXPECT_LT(text.PieceX(0), position);
    bool red = false;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 14; ++y)
            red = red || frame.At(x, y) == 0xFF0000u;
    EXPECT_TRUE(red);
    EXPECT_EQ(frame.Ink().right, 40) << "nothing drawn outside the box";
}

struct BandCase {
    bool opaque;
    int logicalY;
};

class BandPositions : public StreamingTextTest, public testing::WithParamInterface<BandCase> {};

// A pixel a frame through a whole repeat and past the wrap, the band leaves
// out only pieces that would have drawn nothing: every frame is the one
// that drawing every piece gives.
TEST_P(BandPositions, ShowWhatDrawingEveryPieceShows)
{
    const BandCase& c = GetParam();
    Build(60, DT_LEFT, 34, 1);
    text.SetLogicalOrigin(0, c.logicalY);
    text.SetForegroundColor(RGB(255, 255, 255));
    if (c.opaque) {
        text.SetBackgroundMode(OPAQUE);
        text.SetBackgroundColor(RGB(50, 60, 70));
    }
    StartScrolling(u"12.Kutaisi, Senaki");
    const int repeat = Repeat();
    ASSERT_GT(repeat, 60) << "the band is wider than its box";
    for (int i = 0; i < repeat + 20; ++i) {
        Frame();
        const std::vector<uint32_t> shown = frame.Pixels();
        frame.Clear();
        text.DrawEveryPiece(frame.surface);
        ASSERT_TRUE(frame.Pixels() == shown) << "frame " << i << ", head at " << text.PieceX(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BandPositions,
                         testing::Values(BandCase{false, 0}, BandCase{true, 0}, BandCase{false, -3},
                                         BandCase{true, -3}));

TEST_F(StreamingTextTest, AnEmptyTextIsOneEmptyPieceThatNeverMoves)
{
    Build(40, DT_LEFT, 45, 1);
    text.SetText(u"");
    for (int i = 0; i < 100; ++i)
        Frame();
    ASSERT_EQ(text.children.size(), 1u);
    EXPECT_EQ(text.PieceX(0), 0);
    EXPECT_EQ(frame.Ink(), (RECT{0, 0, 0, 0}));
}

// While nothing later updates could do shows (a text that fits, once its
// start delay is over; a hidden text) the text says that time alone never
// changes it, and a pause then changes nothing: it is not laid out again.
TEST_F(StreamingTextTest, UnchangedForeverOnceItFitsOrWhileHidden)
{
    constexpr DWORD kForever = CLCDBase::Forever;
    Build(47);
    text.SetText(u"12.Kutaisi");
    EXPECT_EQ(text.UnchangedFor(GetTickCount()), 0u) << "still to be laid out";
    Frame();
    Frame();
    EXPECT_NE(text.UnchangedFor(GetTickCount()), kForever) << "its start delay still to end";
    while (text.state == 0)
        Frame();
    EXPECT_EQ(text.UnchangedFor(GetTickCount()), kForever) << "a text that fits stands still for good";
    text.ClearChanged();
    Frame(3'600'000);
    EXPECT_FALSE(text.HasChanged()) << "an hour without updates changes nothing";
    EXPECT_EQ(text.state, 1);

    StartScrolling(u"12.Kutaisi Senaki");
    EXPECT_NE(text.UnchangedFor(GetTickCount()), kForever) << "a band that scrolls";
    text.SetVisible(FALSE);
    EXPECT_EQ(text.UnchangedFor(GetTickCount()), kForever) << "a hidden text does not move";
    text.SetVisible(TRUE);
    EXPECT_NE(text.UnchangedFor(GetTickCount()), kForever);
    text.SetForegroundColor(0x0000FF);
    EXPECT_EQ(text.UnchangedFor(GetTickCount()), 0u) << "the next update recolours the pieces";
}

struct NextChangeCase {
    const char* name;
    int speed;
    int threshold;
};

void PrintTo(const NextChangeCase& change, std::ostream* out)
{
    *out << change.name;
}

class StreamingTextNextChangeTest : public StreamingTextTest, public testing::WithParamInterface<NextChangeCase> {};

// Frame by frame, 30 ms apart, from a new text through its start delay and
// many moves: on every frame, the time the text says it stays unchanged ends
// at or before the frame that next changes it, never after; and while it
// scrolls, on that frame or the one before (where the fractions land on a
// whole pixel), so that a ticker that sleeps until then wakes in time and
// seldom for nothing.
TEST_P(StreamingTextNextChangeTest, TheAnswerEndsOnTheFrameOfTheNextChangeOrOneBefore)
{
    constexpr DWORD kFrame = 30;
    Build(40, DT_LEFT, GetParam().speed, GetParam().threshold);
    text.SetText(u"12.Kutaisi Senaki");
    struct Frame {
        DWORD answerEnds;  // asked before the frame: the tick count it ends at
        bool scrolling;    // then
        DWORD tick;        // of the frame
        bool changed;      // whether the frame changed the text
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 600; ++i) {
        const DWORD unchanged = text.UnchangedFor(GetTickCount());
        ASSERT_NE(unchanged, CLCDBase::Forever) << "frame " << i;
        Frame record{GetTickCount() + unchanged, text.state == 1, 0, false};
        StreamingTextTest::Frame(kFrame);
        record.tick = GetTickCount();
        record.changed = text.HasChanged() == TRUE;
        text.ClearChanged();
        frames.push_back(record);
    }
    int moves = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        size_t next = i;
        while (next < frames.size() && !frames[next].changed)
            ++next;
        if (next == frames.size())
            break;
        moves += next == i ? 1 : 0;
        const DWORD change = frames[next].tick;
        EXPECT_LE(frames[i].answerEnds, change) << "frame " << i << ": the answer ends after the next change";
        if (frames[i].scrolling) {
            EXPECT_GT(frames[i].answerEnds + 2 * kFrame, change) << "frame " << i << ": two frames early or more";
        }
    }
    EXPECT_GE(moves, 5) << "the band moves";
}

INSTANTIATE_TEST_SUITE_P(Settings, StreamingTextNextChangeTest,
                         testing::Values(NextChangeCase{"mono_small", 15, 10}, NextChangeCase{"mono_medium", 18, 12},
                                         NextChangeCase{"mono_large", 30, 20}, NextChangeCase{"colour_small", 15, 1},
                                         NextChangeCase{"colour_medium", 22, 1}, NextChangeCase{"colour_large", 30, 1},
                                         NextChangeCase{"colour_huge", 45, 1}, NextChangeCase{"defaults", 7, 7},
                                         NextChangeCase{"whole_pixels", 100, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PauseCase {
    const char* name;
    DWORD pause;
    int speed;
    int threshold;
};

void PrintTo(const PauseCase& pause, std::ostream* out)
{
    *out << pause.name;
}

class AfterAPause : public StreamingTextTest, public testing::WithParamInterface<PauseCase> {};

// Frames stop while a device is away; when they come back the text starts
// again from its beginning, waits and then scrolls at its own speed.
TEST_P(AfterAPause, TheTextStartsAgainFromItsBeginning)
{
    const PauseCase& pause = GetParam();
    Build(40, DT_LEFT, pause.speed, pause.threshold);
    StartScrolling(u"12.Kutaisi Senaki");
    for (int i = 0; i < 150; ++i)
        Frame();
    ASSERT_NE(text.PieceX(0), 0) << "the band has moved before the pause";

    Frame(pause.pause);
    EXPECT_EQ(text.state, 0);
    EXPECT_EQ(text.PieceText(0), u"12.Kutaisi Senaki");
    EXPECT_EQ(text.PieceX(0), 0);
    EXPECT_NE(frame.Ink(), (RECT{0, 0, 0, 0})) << "the box shows the text at once";

    int stillFrames = 0;
    while (text.state == 0) {
        Frame();
        ASSERT_EQ(text.PieceX(0), 0);
        ASSERT_LT(++stillFrames, 100);
    }
    EXPECT_GT(30 * stillFrames, 1500) << "still for more than the start delay";
    EXPECT_LE(30 * (stillFrames - 1), 1500);

    // 300 frames of 30 ms are 9 s.
    int travelled = 0;
    for (int i = 0; i < 300; ++i) {
        travelled += Travel();
        ASSERT_NE(frame.Ink(), (RECT{0, 0, 0, 0})) << "the box never runs empty, frame " << i;
    }
    EXPECT_NEAR(travelled, 9 * pause.speed, pause.threshold) << "pixels in 9 s at " << pause.speed << " px/s";
    ExpectContinuousBand();
}

// An hour and a day away; 2.3 and 3.4 days wrap a 32-bit product of the pause
// and the speeds of the colour notes (22 px/s) and the monochrome texts (15 px/s).
INSTANTIATE_TEST_SUITE_P(
    Pauses, AfterAPause,
    testing::Values(PauseCase{"HourMono", 3'600'000, 15, 10}, PauseCase{"HourColour", 3'600'000, 22, 1},
                    PauseCase{"DayMono", 86'400'000, 15, 10}, PauseCase{"DayColour", 86'400'000, 22, 1},
                    PauseCase{"Wrap22", 200'000'000, 22, 1}, PauseCase{"Wrap15", 290'000'000, 15, 10}),
    [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(StreamingTextTest, APauseNoLongerThanTheStartDelayKeepsScrolling)
{
    Build(40, DT_LEFT, 22, 1);
    StartScrolling(u"12.Kutaisi Senaki");
    Frame();
    const float carried = text.scrollRemainder;
    // 1500 ms at 22 px/s are 33 px, less than one repeat of text and gap.
    ASSERT_GT(Repeat(), 33);
    EXPECT_EQ(Travel(1500), int(carried + 33.0f));
    EXPECT_EQ(text.state, 1);
    ExpectContinuousBand();
}

// A long frame moves the band by the whole product of speed and time: here
// 15 px/s over 300,000,000 ms, 4,500,000 px, which a 32-bit product would wrap
// to 205,032 px. Whole repeats of text and gap show the same picture, so the
// band moves by what is left of the distance after them.
TEST_F(StreamingTextTest, ALongFrameMovesByTheWholeProductOfSpeedAndTime)
{
    Build(40, DT_LEFT, 15, 1);
    StartScrolling(u"12.Kutaisi Senaki");
    Frame();
    // 4,500,000 plus a carried fraction below a half still truncates to 4,500,000 as a float.
    ASSERT_LT(text.scrollRemainder, 0.5f);
    text.startDelay = 0xFFFFFFFF;  // nothing restarts the text
    const int repeat = Repeat();
    ASSERT_NE(205'032 % repeat, 4'500'000 % repeat) << "the case tells the two products apart";
    EXPECT_EQ(Travel(300'000'000), 4'500'000 % repeat);
    ExpectContinuousBand();
    EXPECT_NE(frame.Ink(), (RECT{0, 0, 0, 0}));
}

struct RebuildCase {
    int backgroundMode;
    const char16_t* content;
};

class RebuildFrame : public StreamingTextTest, public testing::WithParamInterface<RebuildCase> {};

// The frame that builds the band shows what the following still frames show:
// the text from its beginning, with no piece drawn over it and the opaque
// background as wide as the text.
TEST_P(RebuildFrame, ShowsTheTextAsTheNextFrame)
{
    Build(60, DT_CENTER);
    text.SetOrigin(10, 20);
    text.SetBackgroundMode(GetParam().backgroundMode);
    text.SetBackgroundColor(RGB(50, 50, 50));
    text.SetText(GetParam().content);
    Frame();
    std::vector<uint32_t> rebuild;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            rebuild.push_back(frame.At(x, y));
    Frame();
    std::vector<uint32_t> next;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            next.push_back(frame.At(x, y));
    EXPECT_EQ(rebuild, next);
    EXPECT_NE(frame.Ink(), (RECT{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Modes, RebuildFrame,
                         testing::Values(RebuildCase{TRANSPARENT, u"12.Kutaisi Senaki"},
                                         RebuildCase{OPAQUE, u"12.Kutaisi Senaki"}, RebuildCase{OPAQUE, u"Ab"}));

// The band steps in its update, drawn or not, and counts as changed exactly
// on the updates that move it by whole pixels.
TEST_F(StreamingTextTest, StepsInItsUpdateAndHasChangedOnlyWhenItMoved)
{
    Build(40);
    StartScrolling(u"12.Kutaisi");
    text.ClearChanged();
    int moves = 0;
    for (int tick = 0; tick < 60; ++tick) {
        const int before = text.PieceX(0) + text.PieceX(1);
        clock.Advance(30);
        text.OnUpdate(GetTickCount());
        const bool moved = text.PieceX(0) + text.PieceX(1) != before;
        ASSERT_EQ(text.HasChanged() != FALSE, moved) << "update " << tick;
        moves += moved ? 1 : 0;
        text.ClearChanged();
    }
    // 15 px/s in steps of at least 10 pixels: a step every 23 updates.
    EXPECT_EQ(moves, 2);
}

struct StillCase {
    const char* name;
    int width;
    std::vector<std::u16string> breaks;
    const char16_t* content;
    const char16_t* still;  // empty: the band's first piece stands, cut at the box
};

void PrintTo(const StillCase& still, std::ostream* out)
{
    *out << still.name;
}

class StandingStill : public StreamingTextTest, public testing::WithParamInterface<StillCase> {};

// In 8-point Arial "09L/27R" is 41 pixels wide, "09L/27R     09R/27L" 97,
// the three runways 139, "05L/23R 3000m" 77, "05L/23R 3000m asphalt" 115 and
// "     09L/27R" 56.
TEST_P(StandingStill, AWideTextEndsAtTheLastStillBreakThatFits)
{
    const StillCase& still = GetParam();
    Build(still.width);
    text.SetStillBreaks(still.breaks);
    text.SetText(still.content);
    Frame();
    ASSERT_EQ(text.children.size(), 4u) << "the text is wider than the box";
    EXPECT_EQ(text.StillText(), still.still);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StandingStill,
    testing::Values(
        StillCase{"FirstOfTwo", 70, {u"     "}, u"09L/27R     09R/27L", u"09L/27R"},
        StillCase{"TwoOfThree", 110, {u"     "}, u"09L/27R     09R/27L     18/36", u"09L/27R     09R/27L"},
        StillCase{"ExactlyTheWidth", 41, {u"     "}, u"09L/27R     09R/27L", u"09L/27R"},
        StillCase{"OnePixelShort", 40, {u"     "}, u"09L/27R     09R/27L", u""},
        StillCase{"WordsOfAWideFirst", 100, {u"     ", u" "}, u"05L/23R 3000m asphalt     05R/23L", u"05L/23R 3000m"},
        StillCase{"ItemsBeforeWords", 110, {u"     ", u" "}, u"09L/27R     09R/27L 3000m", u"09L/27R"},
        StillCase{"SpacesAtTheStartAreNothing", 60, {u" "}, u"     09L/27R 3000m", u"     09L/27R"},
        StillCase{"NoBreakInTheText", 70, {u"     "}, u"09L/27R 3000m 09R/27L 2900m", u""},
        StillCase{"NoBreaks", 70, {}, u"09L/27R     09R/27L", u""}),
    [](const testing::TestParamInfo<StillCase>& info) { return info.param.name; });

TEST_F(StreamingTextTest, ATextThatFitsHasNoStillPiece)
{
    Build(110);
    text.SetStillBreaks({u"     "});
    text.SetText(u"09L/27R     09R/27L");
    Frame();
    EXPECT_EQ(text.children.size(), 1u);
    EXPECT_EQ(text.stillPiece, nullptr);
}

// Until the band's first move the box shows the text before the break as it
// would stand alone, and nothing of what follows; the move brings the rest.
// A restart stands at the break again.
TEST_F(StreamingTextTest, TheBoxShowsTheStillTextUntilTheBandMoves)
{
    Build(70);
    text.SetText(u"09L/27R");
    Frame();
    const std::vector<uint32_t> alone = BoxPixels();
    ASSERT_NE(frame.Ink(), (RECT{0, 0, 0, 0}));

    text.SetStillBreaks({u"     "});
    text.SetText(u"09L/27R     09R/27L");
    Frame();
    EXPECT_EQ(BoxPixels(), alone) << "the frame that lays the band out";
    while (text.PieceX(0) == 0 && text.head == text.children.front()) {
        Frame();
        if (text.PieceX(0) == 0) {
            ASSERT_EQ(BoxPixels(), alone) << "still " << text.state;
        }
    }
    EXPECT_EQ(text.stillPiece, nullptr);
    EXPECT_GT(frame.Ink().right, 60) << "the next runway comes with the band";

    text.SetText(u"09R/27L     09L/27R");
    text.SetText(u"09L/27R     09R/27L");
    Frame();
    EXPECT_EQ(BoxPixels(), alone) << "after a restart";
}

TEST_F(StreamingTextTest, TheStillTextTakesNewColoursAndStaysInTheBox)
{
    Build(70);
    text.SetStillBreaks({u"     "});
    text.SetText(u"09L/27R     09R/27L");
    Frame();
    text.SetForegroundColor(RGB(255, 0, 0));
    text.SetOrigin(20, 0);
    Frame();
    ASSERT_NE(text.stillPiece, nullptr);
    bool red = false;
    for (int x = 20; x < 90; ++x)
        for (int y = 0; y < 14; ++y)
            red = red || frame.At(x, y) == 0xFF0000u;
    EXPECT_TRUE(red);
    EXPECT_GE(frame.Ink().left, 20) << "the still text moved with the box";
}

}  // namespace
}  // namespace pistevo::test
