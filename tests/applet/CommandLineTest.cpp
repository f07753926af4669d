// Runs the pistevo executable as a user would and checks what it prints and
// how it exits.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Pistevo : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pistevo-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }

    void TearDown() override { fs::remove_all(scratch); }

    // Runs pistevo with `args` in `directory`, stdout and stderr captured.
    Result Run(const std::vector<std::string>& args, const fs::path& directory = fs::current_path()) const
    {
        std::vector<std::string> argv = {PISTEVO_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);

        const fs::path out = scratch / "stdout";
        const fs::path err = scratch / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        pid_t child = 0;
        Result result;
        if (posix_spawn(&child, PISTEVO_EXECUTABLE, &actions, nullptr, pointers.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    static std::vector<nlohmann::ordered_json> JsonLines(const std::string& out)
    {
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    fs::path scratch;
    const fs::path fixtures = fs::current_path() / "../data/fixtures";
};

TEST_F(Pistevo, CheckPrintsOneJsonLinePerAirfieldInFileOrder)
{
    const Result result = Run({"--check", (fixtures / "two-airbases.xml").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = JsonLines(result.out);
    ASSERT_EQ(lines.size(), 2u);

    const auto& first = lines[0];
    EXPECT_EQ(first["index"], 0);
    std::vector<std::string> names;
    for (const auto& field : first["fields"].items()) {
        names.push_back(field.key());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"number", "name", "icao", "lati", "longi", "tower", "tacan", "ils", "ils2",
                                               "adfouter", "adfinner", "runway", "runway2", "elevation", "notes"}));
    EXPECT_EQ(first["fields"]["name"], "Anapa-Vityazevo");
    EXPECT_EQ(first["fields"]["lati"], "450010N");
    EXPECT_EQ(first["formatted"], nlohmann::ordered_json::parse(R"({
        "FormatNumberAndName": "1.Anapa-Vityazevo",
        "FormatLatitude": "45°00'10''N",
        "FormatLongitude": "037°19'50''E",
        "FormatIlsPair": "110.50 (04)    ",
        "FormatElevation": "Elev: 141 ft"})"))
        << "the degree sign 0xB0 of Windows-1252 comes out as UTF-8";

    const auto& second = lines[1];
    EXPECT_EQ(second["index"], 1);
    EXPECT_EQ(second["fields"]["notes"], "Sukhumi-Babushara, café south.") << "UTF-8 text stays UTF-8";
    EXPECT_EQ(second["formatted"]["FormatLatitude"], "41°36'''") << "a short latitude";
}

TEST_F(Pistevo, TextThatIsNotUtf8IsReadAsWindows1252)
{
    std::ofstream(scratch / "latin.xml", std::ios::binary)
        << "<?xml version='1.0' encoding='ISO-8859-1'?><Airfields><Airbase><number>1</number>"
           "<name>Z\xFCrich \x80</name><icao/><lati/><longi/><tower/><tacan/><ils/><ils2/><adfouter/>"
           "<adfinner/><runway/><runway2/><elevation/><notes/></Airbase></Airfields>";
    const Result result = Run({"--check", "latin.xml"}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = JsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["fields"]["name"], "Zürich €");
    EXPECT_EQ(lines[0]["formatted"]["FormatNumberAndName"], "1.Zürich €");
}

TEST_F(Pistevo, TheFileCanComeFromEitherOption)
{
    fs::copy_file(fixtures / "two-airbases.xml", scratch / "Airfields.xml");
    fs::copy_file(fixtures / "bad-airbase.xml", scratch / "other.xml");
    const std::string expected = Run({"--check", "Airfields.xml"}, scratch).out;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Run({"--check"}, scratch).out, expected) << "Airfields.xml in the current directory by default";
    EXPECT_EQ(Run({"--airfields", "Airfields.xml", "--check"}, scratch).out, expected);
    EXPECT_EQ(Run({"--check", "--airfields", "Airfields.xml"}, scratch).out, expected);
    EXPECT_EQ(Run({"--check", "Airfields.xml", "--airfields", "Airfields.xml"}, scratch).out, expected);
    EXPECT_EQ(Run({"--airfields", "other.xml", "--check"}, scratch).err, "other.xml: bad airbase: Airport\n");
}

struct LoadErrorCase {
    const char* file;
    const char* stderrText;
};

TEST_F(Pistevo, ALoadErrorIsFileColonMessageWithNothingOnStdout)
{
    const LoadErrorCase cases[] = {
        {"no-such-file.xml", "no-such-file.xml: bad parse\n"},
        {"malformed.xml", "malformed.xml: bad parse\n"},
        {"lower-case-root.xml", "lower-case-root.xml: bad root: airfields\n"},
        {"comment-only.xml", "comment-only.xml: bad root: no element\n"},
        {"bad-airbase.xml", "bad-airbase.xml: bad airbase: Airport\n"},
        {"missing-notes.xml", "missing-notes.xml: no notes attribute\n"},
    };
    for (const auto& c : cases) {
        const Result result = Run({"--check", c.file}, fixtures);
        EXPECT_EQ(result.status, 1) << c.file;
        EXPECT_EQ(result.err, c.stderrText);
        EXPECT_EQ(result.out, "") << c.file << ": records before the fault are not printed";
    }
    const Result byDefault = Run({"--check"}, fixtures);
    EXPECT_EQ(byDefault.status, 1);
    EXPECT_EQ(byDefault.err, "Airfields.xml: bad parse\n") << "no Airfields.xml in the current directory";
}

TEST_F(Pistevo, AnEmptyListPrintsNothingAndSucceedsWithAWord)
{
    const Result result = Run({"--check", "empty-root.xml"}, fixtures);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "empty-root.xml: no airfields\n");
}

TEST_F(Pistevo, CheckShowsTheTextsOfBothPagesInTheOrderTheyAreSet)
{
    const Result result = Run({"--check", std::string(PISTEVO_SOURCE_DIR) + "/examples/Airfields.xml"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = JsonLines(result.out);
    ASSERT_EQ(lines.size(), 13u);
    // Batumi: a tower, TACAN, the first ILS only and the outer ADF only.
    EXPECT_EQ(lines[1]["mono"], nlohmann::ordered_json::parse(R"([
        "2.Batumi", "UGSB", "41°36'37''N", "041°36'00''E", "13/31 2400m",
        "TWR:", "131.00", "ILS:", "110.30 (13)    ", "TCN:", "16X"])"));
    EXPECT_EQ(lines[1]["color"], nlohmann::ordered_json::parse(R"([
        "2.Batumi", "UGSB", "41°36'37''N", "041°36'00''E", "Elev: 32 ft", "13/31 2400m", "",
        "TWR:", "131.00", "ILS:", "110.30 (", "", "TCN:", "16X", "ADF OTR:", "430", "", "",
        "Sea on the west side; high ground close to the east of the field."])"));
    for (const auto& line : lines) {
        EXPECT_EQ(line["mono"].size(), 11u);
        EXPECT_EQ(line["color"].size(), 19u);
        EXPECT_EQ(line["mono"][0], line["formatted"]["FormatNumberAndName"]);
    }
}

TEST_F(Pistevo, HelpAndVersionGoToStdoutAndSucceed)
{
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--check"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--airfields"), std::string::npos) << help.out;
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pistevo ", 0), 0u) << version.out;
}

TEST_F(Pistevo, UsageErrorsExitTwoWithAMessage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray-argument"},
        {"--airfields"},
        {"--check", "a.xml", "b.xml"},
        {"--check", "a.xml", "--airfields", "b.xml"},
        {"--render"},
        {"--render", "pages", "--check"},
        {"--quit", "--render", "pages"},
    };
    for (const auto& args : cases) {
        const Result result = Run(args, fixtures);
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_NE(result.err, "") << args[0];
        EXPECT_EQ(result.out, "") << args[0];
    }
}

}  // namespace
