// Airfields files as editors save them: Windows-1252 with an encoding in the
// declaration, with a declaration that names none (TinyXML then reads the
// file as UTF-8) and with no declaration; UTF-8 with and without a
// byte-order mark, and with no declaration. Each holds accented names, notes
// and comments; each loads, and `pistevo --check` shows the texts right.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/AirfieldsLoader.h"

namespace {

struct EncodedFile {
    const char* file;
    bool windows1252;  // else UTF-8
};

void PrintTo(const EncodedFile& c, std::ostream* os)
{
    *os << c.file;
}

std::string Path(const EncodedFile& c)
{
    return std::string("fixtures/encodings/") + c.file;
}

class Encoded : public testing::TestWithParam<EncodedFile> {};

TEST_P(Encoded, LoadsTheFileBytesUnchanged)
{
    std::vector<AirbaseInfo> list;
    AirfieldsLoader(Path(GetParam())).LoadAirfields(list);
    ASSERT_EQ(list.size(), 2u);
    if (GetParam().windows1252) {
        EXPECT_EQ(list[0].name,
                  "Z\xFCrich Stra\xDF"
                  "e");
        EXPECT_EQ(list[0].notes,
                  "Cr\xE8me br\xFBl\xE9"
                  "e \xE0 5 \x80");
        EXPECT_EQ(list[1].name, "\xC0 Paris");
        EXPECT_EQ(list[1].notes,
                  "Piste ferm\xE9"
                  "e; tour \xAB Orly \xBB");
    } else {
        EXPECT_EQ(list[0].name,
                  "Z\xC3\xBCrich Stra\xC3\x9F"
                  "e");
        EXPECT_EQ(list[0].notes,
                  "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                  "e \xC3\xA0 5 \xE2\x82\xAC");
        EXPECT_EQ(list[1].name, "\xC3\x80 Paris");
        EXPECT_EQ(list[1].notes,
                  "Piste ferm\xC3\xA9"
                  "e; tour \xC2\xAB Orly \xC2\xBB");
    }
    EXPECT_EQ(list[1].icao, "LFPO") << "the comment inside the airbase is skipped";
}

// What `pistevo --check FILE` writes on its standard output.
std::string CheckOutput(const std::string& file)
{
    const std::string command = std::string(PISTEVO_EXECUTABLE) + " --check '" + file + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "";
    }
    std::string output;
    char chunk[4096];
    for (size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, got);
    }
    pclose(pipe);
    return output;
}

TEST_P(Encoded, CheckShowsTheTextsInUtf8)
{
    const std::string output = CheckOutput(Path(GetParam()));
    for (const char* shown : {"\"Z\u00FCrich Stra\u00DFe\"", "\"Cr\u00E8me br\u00FBl\u00E9e \u00E0 5 \u20AC\"",
                              "\"\u00C0 Paris\"", "\"Piste ferm\u00E9e; tour \u00AB Orly \u00BB\""}) {
        EXPECT_NE(output.find(shown), std::string::npos) << shown << " in:\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Encoded,
                         testing::Values(EncodedFile{"windows-1252-declared.xml", true},
                                         EncodedFile{"windows-1252-version-only.xml", true},
                                         EncodedFile{"windows-1252-bare.xml", true},
                                         EncodedFile{"utf-8-bom.xml", false}, EncodedFile{"utf-8-declared.xml", false},
                                         EncodedFile{"utf-8-bare.xml", false}));

}  // namespace
