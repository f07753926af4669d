/*
 * Tests CheckWarnings on its own: Warn collects a kind, a line and a message, and Print writes
 * them sorted by line with a limit per kind. The expected texts also fix the "file:line: warning:"
 * form.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "applet/modes/CheckWarnings.h"

namespace {

// Takes a non-const reference because printing empties the collection; a second call returns only
// what was added since.
std::string Printed(CheckWarnings& warnings)
{
    std::ostringstream err;
    warnings.Print(err);
    return err.str();
}

TEST(CheckWarnings, PrintsEachWarningInTheOrderOfItsLine)
{
    CheckWarnings warnings("f.xml");
    warnings.Warn("second kind", 30, "late");
    warnings.Warn("first kind", 12, "early");
    warnings.Warn("first kind", 30, "same line, given after");
    EXPECT_EQ(Printed(warnings),
              "f.xml:12: warning: early\n"
              "f.xml:30: warning: late\n"
              "f.xml:30: warning: same line, given after\n");
    EXPECT_EQ(Printed(warnings), "") << "printing forgets what was printed";
}

TEST(CheckWarnings, ShowsTenOfAKindAndCountsTheRest)
{
    CheckWarnings warnings("f.xml");
    for (size_t line = 1; line <= 25; ++line) {
        warnings.Warn("a bare &", line, "amp " + std::to_string(line));
    }
    // Each kind has its own count, so this one is shown although the first kind is over its limit.
    // The summary, 25 - 10 = 15, comes after the numbered lines.
    warnings.Warn("duplicate ICAO code", 26, "dup");
    std::string expected;
    for (size_t line = 1; line <= CheckWarnings::kShownPerKind; ++line) {
        expected += "f.xml:" + std::to_string(line) + ": warning: amp " + std::to_string(line) + "\n";
    }
    expected += "f.xml:26: warning: dup\n";
    expected += "f.xml: warning: 15 more of this kind: a bare &\n";
    EXPECT_EQ(Printed(warnings), expected);
}

TEST(CheckWarnings, ExactlyTenOfAKindNeedNoSummary)
{
    CheckWarnings warnings("-");
    // Fills one kind exactly to the limit, where a summary of "0 more" would be wrong.
    for (size_t line = 1; line <= CheckWarnings::kShownPerKind; ++line) {
        warnings.Warn("k", line, "w");
    }
    std::string expected;
    for (size_t line = 1; line <= CheckWarnings::kShownPerKind; ++line) {
        expected += "-:" + std::to_string(line) + ": warning: w\n";
    }
    EXPECT_EQ(Printed(warnings), expected);
}

}  // namespace
