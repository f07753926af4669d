// Request heads as strangers send them: the fields the web view uses, and a
// refusal with the right status for what it must not take.

#include <gtest/gtest.h>

#include <string>

#include "RequestHead.h"

namespace {

TEST(RequestHead, ReadsTheLineTheQueryTheFieldsAndTheCookies) {
  int status = 0;
  const auto head = RequestHead::parse(
      "GET /color?kiosk&scale=3&token=ab HTTP/1.1\r\nHost: 127.0.0.1:8160\r\nCookie: a=1; lcd_emulator_token=xy\r\n"
      "Connection: keep-alive, Upgrade\r\nUpgrade: websocket\r\n\r\n",
      status);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->path, "/color");
  // A key without a value is present and empty, which differs from the nullopt of a key that is
  // absent.
  EXPECT_EQ(head->queryValue("kiosk"), "");
  EXPECT_EQ(head->queryValue("scale"), "3");
  EXPECT_EQ(head->queryValue("token"), "ab");
  // Keys match whole: the beginning of "token" does not find it.
  EXPECT_EQ(head->queryValue("tok"), std::nullopt);
  // Sent as "Host" and asked for in lower case.
  EXPECT_EQ(*head->field("host"), "127.0.0.1:8160");
  EXPECT_EQ(head->cookie("lcd_emulator_token"), "xy");
  EXPECT_EQ(head->cookie("b"), std::nullopt);
  // Finds one item of the comma-separated list, whatever its case: "Upgrade" stands second there.
  EXPECT_TRUE(head->fieldHasToken("connection", "upgrade"));
  EXPECT_FALSE(head->fieldHasToken("connection", "close"));
}

TEST(RequestHead, RepeatedCookieFieldsJoin) {
  int status = 0;
  const auto head = RequestHead::parse("GET / HTTP/1.1\r\ncookie: a=1\r\nCookie: b=2\r\n\r\n", status);
  ASSERT_TRUE(head);
  // The second field is spelled differently from the first, and its cookie is found only if both
  // fields are kept.
  EXPECT_EQ(head->cookie("b"), "2");
}

TEST(RequestHead, EndsOnlyAtTheBlankLine) {
  // The line break after the last field is not the end yet, so the caller has to read on.
  EXPECT_EQ(RequestHead::endOf("GET / HTTP/1.1\r\nHost: x\r\n"), std::nullopt);
  // The offset just past the blank line, where the body starts: 14 characters of request line and
  // 4 of line breaks.
  EXPECT_EQ(RequestHead::endOf("GET / HTTP/1.1\r\n\r\nbody"), 18u);
}

// The bytes are a std::string because a head may hold a NUL, and what becomes the test's name, so
// it must stay unique once its punctuation is replaced.
struct Refused {
  const char* what;
  std::string bytes;
  int status;
};

class RefusedHeads : public testing::TestWithParam<Refused> {};

TEST_P(RefusedHeads, AreRefusedWithTheirStatus) {
  // Starts at a value no case expects, so the status compared below must come from parse.
  int status = 0;
  EXPECT_FALSE(RequestHead::parse(GetParam().bytes, status));
  EXPECT_EQ(status, GetParam().status);
}

std::string manyFields(int n) {
  std::string s = "GET / HTTP/1.1\r\n";
  for (int i = 0; i < n; ++i) s += "X-" + std::to_string(i) + ": y\r\n";
  return s + "\r\n";
}

// Malformed heads get 400, an unknown version 505 and oversized ones 431. The first case gives its
// length, 8, since its NUL would otherwise end the string early. The last has no blank line: its
// size alone must refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedHeads,
    testing::Values(Refused{"garbage", std::string("\x16\x03\x01\x00\r\n\r\n", 8), 400},
                    Refused{"no version", "GET /\r\n\r\n", 400},
                    Refused{"target not a path", "GET http://x/ HTTP/1.1\r\n\r\n", 400},
                    Refused{"other version", "GET / HTTP/2.0\r\n\r\n", 505},
                    Refused{"field without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400},
                    Refused{"space in a name", "GET / HTTP/1.1\r\nHo st: x\r\n\r\n", 400},
                    Refused{"control in a value", std::string("GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n"), 400},
                    Refused{"too many fields", manyFields(65), 431},
                    Refused{"too long, ended", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 431},
                    Refused{"too long, never ended", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a'), 431}),
    [](const auto& info) {
      // gtest takes only letters, digits and underscores in a name, so "too long, ended" becomes
      // "too_long__ended".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(RequestHead, SixtyFourFieldsAreTaken) {
  int status = 0;
  // The most that are taken; the case with 65 above is the first refused.
  EXPECT_TRUE(RequestHead::parse(manyFields(64), status));
}

}  // namespace
