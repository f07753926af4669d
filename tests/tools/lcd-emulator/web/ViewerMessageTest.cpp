// The only things a viewer may say: a press or a release of one button, by
// the names `ctl` takes.

#include <gtest/gtest.h>

#include <string>

#include "ViewerMessage.h"
#include "abi/service_abi.h"

namespace {

using lcd_protocol::Device;

TEST(ViewerMessage, PressesAndReleasesByTheirNames) {
  auto m = ViewerMessage::parse("press mono 4");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->device, Device::Mono);
  // Buttons are numbered from 1 in the message and from 0 in the constants, so "4" is
  // SoftButtonMono3.
  EXPECT_EQ(m->bit, static_cast<std::uint32_t>(SoftButtonMono3));
  EXPECT_TRUE(m->down);
  m = ViewerMessage::parse("release color cancel");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->device, Device::Color);
  // The colour screen's buttons go by words, not numbers; "press color 4" is refused below.
  EXPECT_EQ(m->bit, static_cast<std::uint32_t>(SoftButtonColor3));
  EXPECT_FALSE(m->down);
}

TEST(ViewerMessage, AnythingElseIsRefused) {
  // Many of these are one step from a valid message: a doubled or trailing space, a capital, a
  // line break. The length 13 keeps the NUL after the 12 characters of "press mono 4"; without it
  // the string would be the valid message.
  const std::string refused[] = {"",
                                 "press",
                                 "press mono",
                                 "press mono 5",
                                 "press color 4",
                                 "press mono left",
                                 "hold mono 4",
                                 "press  mono 4",
                                 "press mono 4 ",
                                 "Press mono 4",
                                 "press mono 4\n",
                                 std::string("press mono 4\0", 13),
                                 "press lcd 1"};
  // The quotes make a trailing space or an empty text visible in the failure output.
  for (const std::string& text : refused) EXPECT_FALSE(ViewerMessage::parse(text)) << '"' << text << '"';
}

}  // namespace
