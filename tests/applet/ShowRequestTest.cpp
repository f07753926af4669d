/*
 * Checks how the argument of a show request is read as a number, a code or a position, and how the
 * request travels as one line of text. Read turns a parsed request into a short string, with ""
 * for a refusal, so accepted and refused input share one table. The second test sends a request
 * through Line and FromLine and expects the same reading at the other end.
 */
#include <gtest/gtest.h>

#include <string>

#include "applet/modes/ShowRequest.h"

namespace {

struct ArgumentCase {
    const char* argument;
    // "number", "code", "LAT LON" for a position, or "" when refused.
    const char* read;
};

// std::to_string writes six decimals, so 41.6 reads as "41.600000" and positions are compared to
// that precision.
std::string Read(const std::optional<ShowRequest>& request)
{
    if (!request) {
        return "";
    }
    switch (request->kind) {
    case ShowRequest::Kind::Number:
        return "number";
    case ShowRequest::Kind::Code:
        return "code";
    case ShowRequest::Kind::Position:
        return std::to_string(request->latitude) + " " + std::to_string(request->longitude);
    }
    return "?";
}

TEST(ShowRequest, ReadsANumberACodeOrAPosition)
{
    // The limits themselves are accepted, as in "+90,-180", while 91 and 180.5 are refused. The
    // last entry is all digits and is refused for its length of 33.
    const ArgumentCase cases[] = {
        {"3", "number"},
        {"0042", "number"},
        {"UGKO", "code"},
        {"ugko", "code"},
        {"00AK", "code"},
        {"US-0001", "code"},
        {"41.6,41.6", "41.600000 41.600000"},
        {"-33.9, 151.2", "-33.900000 151.200000"},
        {"+90,-180", "90.000000 -180.000000"},
        {"0,0", "0.000000 0.000000"},
        {".5,5.", "0.500000 5.000000"},
        {"", ""},
        {"UG KO", ""},
        {"UGKO;rm", ""},
        {"Zürich", ""},
        {"91,0", ""},
        {"0,180.5", ""},
        {"1e1,0", ""},
        {"inf,0", ""},
        {"nan,0", ""},
        {"1,2,3", ""},
        {",", ""},
        {"1.2.3,4", ""},
        {"-,4", ""},
        {"123456789012345678901234567890123", ""},  // longer than any airfield's
    };
    for (const ArgumentCase& c : cases) {
        EXPECT_EQ(Read(ShowRequest::Parse(c.argument)), c.read) << "'" << c.argument << "'";
    }
}

TEST(ShowRequest, TheLineOnTheChannelReadsBackAsTheRequest)
{
    const auto sent = ShowRequest::Parse("-33.9,151.2");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->Line(), "show -33.9,151.2");
    EXPECT_EQ(Read(ShowRequest::FromLine(sent->Line())), Read(sent));
    for (const char* garbage :
         {"", "show", "show ", "SHOW UGKO", "quit", "show UGKO\r", "show UGKO extra", "show \x01", "showUGKO"}) {
        EXPECT_FALSE(ShowRequest::FromLine(garbage)) << "'" << garbage << "'";
    }
}

}  // namespace
