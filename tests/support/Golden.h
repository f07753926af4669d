#pragma once
// Comparing a picture with a committed golden PNG. On a mismatch the actual
// picture and a difference picture (matching pixels dimmed, differing ones red)
// are written under the build tree's test-output folder, and the failure
// message names them.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RgbImage.h"

namespace pistevo::test {

// `golden` is relative to the source tree, e.g. "tests/lcd/objects/golden/x.png",
// or absolute.
// A missing golden fails too, with the actual picture written for review.
::testing::AssertionResult MatchesGolden(const RgbImage& actual, const std::string& golden);

// Where failing comparisons leave their pictures.
std::string TestOutputDirectory();

}  // namespace pistevo::test
