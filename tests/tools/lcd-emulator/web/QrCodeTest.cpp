// The web view's QR code: the matrix libqrencode makes reads back as the
// URL, and the terminal's half blocks show exactly that matrix.

#include <gtest/gtest.h>

#include <string>

#include "QrCode.h"
#include "QrReader.h"

using emulator_test::Modules;

namespace {

const std::string kUrl = "http://192.168.178.24:8160/?token=0123456789abcdef0123456789abcdef";

// The code's modules with its quiet zone, as a reader sees the picture.
Modules withQuietZone(const QrCode& code) {
  const int side = code.size() + 2 * QrCode::kQuietZone;
  Modules m(side, std::vector<bool>(side, false));
  for (int y = 0; y < code.size(); ++y)
    for (int x = 0; x < code.size(); ++x) m[y + QrCode::kQuietZone][x + QrCode::kQuietZone] = code.dark(x, y);
  return m;
}

}  // namespace

TEST(QrCode, ReadsBackAsTheUrl) {
  if (!emulator_test::qrReaderAvailable()) GTEST_SKIP() << "zbarimg is not installed (Debian package zbar-tools)";
  for (const std::string& text : {kUrl, std::string("https://[fd00::1]:8160/?token=00ff"), std::string("x")}) {
    const auto code = QrCode::encode(text);
    ASSERT_TRUE(code) << text;
    EXPECT_EQ(emulator_test::readQr(withQuietZone(*code)), text);
  }
}

TEST(QrCode, HalfBlocksShowTheMatrixWithItsQuietZone) {
  const auto code = QrCode::encode(kUrl);
  ASSERT_TRUE(code);
  const Modules expected = withQuietZone(*code);
  for (bool colours : {false, true}) {
    Modules shown = emulator_test::fromHalfBlocks(code->halfBlocks(colours));
    // An odd side leaves a light half row under the last line.
    ASSERT_EQ(shown.size(), expected.size() + expected.size() % 2) << colours;
    if (shown.size() > expected.size()) {
      EXPECT_EQ(shown.back(), std::vector<bool>(expected.size(), false));
      shown.pop_back();
    }
    EXPECT_EQ(shown, expected) << colours;
  }
}

TEST(QrCode, TextTooLongForAnyCodeGivesNone) { EXPECT_FALSE(QrCode::encode(std::string(8000, 'a'))); }
