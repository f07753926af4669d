#pragma once
// A facade on the fake LCD service, with time on a virtual clock so that the
// connection's start-up pause costs nothing; and read access to the settings
// that the drawing objects keep to themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcd/facade/CEzLcd.h"
#include "lcd/objects/CLCDCollection.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "platform/kernel/VirtualClock.h"
#include "tests/lcd/facade/FakeKeyboards.h"

class FacadeFixture : public ::testing::Test {
protected:
    // Declared in this order so that the facade goes first, while the service
    // it shuts down and the clock are still there.
    pistevo::VirtualClock clock;
    FakeKeyboards service;
    CEzLcd lcd;
};

// The children of a page, in drawing order.
const std::vector<CLCDBase*>& PageChildren(CLCDCollection& page);
// The alignment bits a text was last given.
UINT AlignmentOf(CLCDText& text);
// A scrolling text's whole text, separator and font.
const std::u16string& StreamingTextOf(CLCDStreamingText& text);
const std::u16string& GapTextOf(CLCDStreamingText& text);
HFONT FontOf(CLCDStreamingText& text);
