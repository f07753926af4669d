// Runs the pistevo executable as a user would and checks what it prints and
// how it exits.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

// The environment of the test process, a null-terminated array of NAME=value strings. POSIX leaves
// its declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the child could not be started, a value that no exit status can have,
// so such a run fails the status checks.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a scratch directory of its own and the means to run the executable as a child
// process. Run returns the exit status with both outputs, and JsonLines parses the standard output
// of a --check run. The tests must start in a directory from which ../data/fixtures can be
// reached.
class Pistevo : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in the string's own buffer, so the pattern must be writable and
        // holds the real name afterwards. A fatal failure here keeps the test body from running.
        std::string pattern = (fs::temp_directory_path() / "pistevo-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }

    void TearDown() override { fs::remove_all(scratch); }

    // Runs pistevo with `args` in `directory`, stdout and stderr captured,
    // standard input read from `input`, the environment of the test with
    // `environment`'s variables set (an empty value unsets one).
    Result Run(const std::vector<std::string>& args, const fs::path& directory = fs::current_path(),
               const std::map<std::string, std::string>& environment = {}, const fs::path& input = "/dev/null") const
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            // Variables named in the map are left out of the inherited ones, whatever their new
            // value. The next loop adds back those with a value, so none is defined twice and
            // {"HOME", ""} leaves HOME unset.
            if (environment.count(text.substr(0, text.find('='))) == 0) {
                variables.push_back(text);
            }
        }
        for (const auto& [name, value] : environment) {
            if (!value.empty()) {
                variables.push_back(name + "=" + value);
            }
        }
        // The pointers are taken only once the strings are complete: a later push_back could move
        // the strings and leave the pointers dangling. posix_spawn needs a null pointer at the end
        // of this list and of the argument list.
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);

        // The first argument is the program's own name by convention; the caller's arguments
        // follow it.
        std::vector<std::string> argv = {PISTEVO_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);

        // Each call truncates and reuses these two files, so runs within one test must not
        // overlap. A result stays valid afterwards because its texts are copied into strings.
        const fs::path out = scratch / "stdout";
        const fs::path err = scratch / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they are added. The three files are
        // opened before the change of directory, so a relative `input` is looked up from the
        // test's directory, not from `directory`.
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The program is started after this step, so a relative PISTEVO_EXECUTABLE would be looked
        // up from `directory`. The _np suffix marks a call that is not portable to every C
        // library.
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        pid_t child = 0;
        Result result;
        if (posix_spawn(&child, PISTEVO_EXECUTABLE, &actions, nullptr, pointers.data(), envp.data()) == 0) {
            int status = 0;
            // The output files are complete only once the child has ended, so this wait must come
            // before they are read.
            waitpid(child, &status, 0);
            // A child killed by a signal gets 128 plus the signal's number, as in a shell: signal
            // 11 gives 139, which cannot be taken for the statuses 0, 1 and 2 that the tests
            // expect.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    // The ordered type keeps the keys as they stand in the text, which the test of the field order
    // relies on. A line that is not valid JSON throws and so fails the test; empty output gives no
    // lines.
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
    // Built from the current directory and therefore absolute, so it still holds when the child
    // runs in another directory.
    const fs::path fixtures = fs::current_path() / "../data/fixtures";
};

TEST_F(Pistevo, CheckPrintsOneJsonLinePerAirfieldInFileOrder)
{
    const Result result = Run({"--check", (fixtures / "two-airbases.xml").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = JsonLines(result.out);
    // Fatal on a mismatch, because the elements are read by index below.
    ASSERT_EQ(lines.size(), 2u);

    const auto& first = lines[0];
    // The index counts from 0, while the messages and warnings number airfields from 1.
    EXPECT_EQ(first["index"], 0);
    std::vector<std::string> names;
    for (const auto& field : first["fields"].items()) {
        names.push_back(field.key());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"number", "name", "icao", "lati", "longi", "tower", "tacan", "ils", "ils2",
                                        "adfouter", "adfinner", "runway", "runway2", "elevation", "notes"}));
    EXPECT_EQ(first["fields"]["name"], "Anapa-Vityazevo");
    EXPECT_EQ(first["fields"]["lati"], "450010N");
    // The stored 450010N above is split into 45, 00, 10 and N. Comparing parsed objects leaves the
    // spacing of the output out of the test, but not the spaces inside the strings.
    EXPECT_EQ(first["formatted"], nlohmann::ordered_json::parse(R"({
        "FormatNumberAndName": "1.Anapa-Vityazevo",
        "FormatLatitude": "45°00'10''N",
        "FormatLongitude": "037°19'50''E",
        "FormatIlsPair": "110.50 (04)    ",
        "FormatElevation": "Elev: 141 ft"})"))
        << "the degree sign 0xB0 of Windows-1252 comes out as UTF-8";

    // The second record covers UTF-8 text and a latitude without its seconds, for which the marks
    // are still set.
    const auto& second = lines[1];
    EXPECT_EQ(second["index"], 1);
    EXPECT_EQ(second["fields"]["notes"], "Sukhumi-Babushara, café south.") << "UTF-8 text stays UTF-8";
    EXPECT_EQ(second["formatted"]["FormatLatitude"], "41°36'''") << "a short latitude";
}

TEST_F(Pistevo, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // The declared encoding is deliberately not the expected one. 0xFC is ü in both, but 0x80 is a
    // control character in ISO-8859-1 and the euro sign in Windows-1252, so the expected € shows
    // which of them is used.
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
    // A faulty file under another name: its error message shows that --airfields was followed and
    // not the default name.
    fs::copy_file(fixtures / "bad-airbase.xml", scratch / "other.xml");
    const std::string expected = Run({"--check", "Airfields.xml"}, scratch).out;
    // An empty reference would let the comparisons below succeed even if every run had failed.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Run({"--check"}, scratch).out, expected) << "Airfields.xml in the current directory by default";
    EXPECT_EQ(Run({"--airfields", "Airfields.xml", "--check"}, scratch).out, expected);
    EXPECT_EQ(Run({"--check", "--airfields", "Airfields.xml"}, scratch).out, expected);
    EXPECT_EQ(Run({"--check", "Airfields.xml", "--airfields", "Airfields.xml"}, scratch).out, expected);
    EXPECT_EQ(Run({"--airfields", "other.xml", "--check"}, scratch).err, "other.xml:3: bad airbase: Airport\n");
}

// The file is named relative to the fixtures directory, where the child runs, so the expected text
// begins with the bare name.
struct LoadErrorCase {
    const char* file;
    const char* stderrText;
};

TEST_F(Pistevo, ALoadErrorIsFileColonMessageWithNothingOnStdout)
{
    // A fault inside the file carries its line number. A file that cannot be read has none and
    // adds a second line with the system's reason; a document without an element has no line
    // either.
    const LoadErrorCase cases[] = {
        {"no-such-file.xml", "no-such-file.xml: bad parse\npistevo: no-such-file.xml: No such file or directory\n"},
        {".", ".: bad parse\npistevo: .: Is a directory\n"},
        {"malformed.xml", "malformed.xml:4: bad parse\n"},
        {"lower-case-root.xml", "lower-case-root.xml:1: bad root: airfields\n"},
        {"comment-only.xml", "comment-only.xml: bad root: no element\n"},
        {"bad-airbase.xml", "bad-airbase.xml:3: bad airbase: Airport\n"},
        {"missing-notes.xml", "missing-notes.xml:2: airfield 1: no notes attribute\n"},
    };
    for (const auto& c : cases) {
        const Result result = Run({"--check", c.file}, fixtures);
        EXPECT_EQ(result.status, 1) << c.file;
        EXPECT_EQ(result.err, c.stderrText);
        EXPECT_EQ(result.out, "") << c.file << ": records before the fault are not printed";
    }
}

TEST_F(Pistevo, WithoutANameTheFileIsTheCurrentDirectorysThenTheUsersConfiguration)
{
    const fs::path config = scratch / "config";
    const fs::path work = scratch / "work";
    // Only the directories exist at first, so the first runs find a file in neither place.
    fs::create_directories(config / "pistevo");
    fs::create_directories(work);
    const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", config.string()}};

    // Neither: every path looked at, and which file to create.
    const std::string wanted = (config / "pistevo/Airfields.xml").string();
    const Result none = Run({"--check"}, work, environment);
    EXPECT_EQ(none.status, 1);
    // The program reports its current directory with symbolic links resolved, so the expected path
    // is resolved too. The configuration path is expected just as the variable gives it.
    const std::string inWork = (fs::canonical(work) / "Airfields.xml").string();
    EXPECT_EQ(none.err, wanted + ": bad parse\npistevo: " + wanted +
                            ": No such file or directory\npistevo: looked for " + inWork + " and " + wanted +
                            "; create " + wanted + "\n");
    // The list is loaded through another mode here, and the same words are expected, including the
    // advice on which file to create.
    const Result render = Run({"--render", (scratch / "pages").string()}, work, environment);
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, none.err) << "every mode words it alike";

    fs::copy_file(fixtures / "two-airbases.xml", config / "pistevo/Airfields.xml");
    const Result fromConfig = Run({"--check"}, work, environment);
    EXPECT_EQ(fromConfig.status, 0) << fromConfig.err;
    EXPECT_EQ(JsonLines(fromConfig.out).size(), 2u);

    // Without XDG_CONFIG_HOME, or with a relative one, it is ~/.config.
    fs::create_directories(scratch / "home/.config");
    // Moving the directory takes the file away from the old place, so the runs below can succeed
    // only through HOME.
    fs::rename(config / "pistevo", scratch / "home/.config/pistevo");
    // Run treats the empty value as unsetting the variable. HOME is replaced as well, which keeps
    // the real user's configuration out of the test.
    for (const std::string& configHome : {std::string(), std::string("relative/config")}) {
        const Result fromHome =
            Run({"--check"}, work, {{"XDG_CONFIG_HOME", configHome}, {"HOME", (scratch / "home").string()}});
        EXPECT_EQ(fromHome.status, 0) << configHome << ": " << fromHome.err;
    }

    // One in the current directory wins, even a broken one.
    fs::copy_file(fixtures / "bad-airbase.xml", work / "Airfields.xml");
    const Result local = Run({"--check"}, work, environment);
    EXPECT_EQ(local.status, 1);
    // The current directory's file is reported by its full path when no name was given, unlike a
    // file named on the command line.
    EXPECT_EQ(local.err, (fs::canonical(work) / "Airfields.xml").string() + ":3: bad airbase: Airport\n");
}

TEST_F(Pistevo, CheckReadsStandardInputForADash)
{
    // The child runs in the scratch directory, which holds no airfields file, so the two records
    // can only come from standard input.
    const Result result = Run({"--check", "-"}, scratch, {}, fixtures / "two-airbases.xml");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(JsonLines(result.out).size(), 2u);
    const Result bad = Run({"--airfields", "-", "--check"}, scratch, {}, fixtures / "bad-airbase.xml");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "-:3: bad airbase: Airport\n");
    // No bytes at all is a parse failure, unlike a document whose root is empty, which succeeds.
    // The dash stands in for the file's name in the messages.
    const Result empty = Run({"--check", "-"}, scratch, {}, "/dev/null");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "-: bad parse\n");

    // A pipe is read to its end.
    const fs::path pipe = scratch / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a FIFO waits until the other end is opened too, so the writer needs its own thread
    // while Run starts the child that reads. The writer closes its end when the statement is done,
    // and that gives the reader its end of file.
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << ReadFile(fixtures / "two-airbases.xml"); });
    const Result piped = Run({"--check", "-"}, scratch, {}, pipe);
    writer.join();
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, Run({"--check", "two-airbases.xml"}, fixtures).out);
}

TEST_F(Pistevo, CheckAndAirfieldsMayNameOneFileInTwoWays)
{
    fs::copy_file(fixtures / "two-airbases.xml", scratch / "f.xml");
    fs::create_symlink(scratch / "f.xml", scratch / "link.xml");
    fs::copy_file(fixtures / "two-airbases.xml", scratch / "copy.xml");
    // A leading dot, an absolute path, a symbolic link and a detour through the parent directory
    // all lead to the same file, so they are accepted.
    const std::vector<std::pair<std::string, std::string>> same = {
        {"./f.xml", "f.xml"},
        {"f.xml", (scratch / "f.xml").string()},
        {"link.xml", "f.xml"},
        {"../" + scratch.filename().string() + "/f.xml", "f.xml"}};
    for (const auto& [checked, named] : same) {
        const Result result = Run({"--check", checked, "--airfields", named}, scratch);
        EXPECT_EQ(result.status, 0) << checked << " " << named << ": " << result.err;
    }
    // The copy has the same bytes but is another file, so identity counts and not content. Names
    // of absent files are compared too, and the conflict is reported as a usage error, status 2,
    // rather than as a load error.
    const std::vector<std::pair<std::string, std::string>> different = {
        {"f.xml", "copy.xml"}, {"f.xml", "absent.xml"}, {"absent.xml", "other-absent.xml"}, {"-", "f.xml"}};
    for (const auto& [checked, named] : different) {
        const Result result = Run({"--check", checked, "--airfields", named}, scratch);
        EXPECT_EQ(result.status, 2) << checked << " " << named;
        EXPECT_EQ(result.err, "pistevo: --check " + checked + " and --airfields " + named +
                                  " name two different files\nRun with --help for more information.\n");
    }
}

TEST_F(Pistevo, AnEmptyListPrintsNothingAndSucceedsWithAWord)
{
    const Result result = Run({"--check", "empty-root.xml"}, fixtures);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // The remark goes to standard error, so standard output still holds nothing but JSON lines,
    // here none.
    EXPECT_EQ(result.err, "empty-root.xml: no airfields\n");
}

TEST_F(Pistevo, CheckShowsTheTextsOfBothPagesInTheOrderTheyAreSet)
{
    const Result result = Run({"--check", std::string(PISTEVO_SOURCE_DIR) + "/examples/Airfields.xml"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = JsonLines(result.out);
    // Fatal on a mismatch, because the second record is read by index below.
    ASSERT_EQ(lines.size(), 13u);
    // Batumi: a tower, TACAN, the first ILS only and the outer ADF only.
    EXPECT_EQ(lines[1]["mono"], nlohmann::ordered_json::parse(R"([
        "2.Batumi", "UGSB", "41°36'37''N", "041°36'00''E", "13/31 2400m",
        "TWR:", "131.00", "ILS:", "110.30 (13)    ", "TCN:", "16X"])"));
    // Texts that the airfield lacks stay in the list as empty strings, here for the second ILS and
    // the inner ADF, so each text keeps its position.
    EXPECT_EQ(lines[1]["color"], nlohmann::ordered_json::parse(R"([
        "2.Batumi", "UGSB", "41°36'37''N", "041°36'00''E", "Elev: 32 ft", "13/31 2400m", "",
        "TWR:", "131.00", "ILS:", "110.30 (", "", "TCN:", "16X", "ADF OTR:", "430", "", "",
        "Sea on the west side; high ground close to the east of the field."])"));
    // The lengths are fixed at 11 and 19 for every airfield, whichever fields it fills in.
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
    EXPECT_NE(help.out.find("--verbose"), std::string::npos) << help.out;
    // Grouped by mode, within a terminal's 80 columns, in the parser's own
    // list of exclusions nowhere.
    for (const char* group :
         {"Run the applet", "Check a file", "Draw the pages", "End the applet", "Start with the desktop"}) {
        EXPECT_NE(help.out.find(group), std::string::npos) << group << " in " << help.out;
    }
    EXPECT_EQ(help.out.find("Excludes"), std::string::npos) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // size() counts bytes, which equals columns for ASCII text; a character of several bytes
        // would count for more than it takes up.
        EXPECT_LE(line.size(), 80u) << line;
    }
    // The short option must give the very same text.
    EXPECT_EQ(Run({"-h"}).out, help.out);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(version.out.rfind("pistevo ", 0), 0u) << version.out;
}

TEST_F(Pistevo, UsageErrorsExitTwoWithTheProgramsNameAndAHintToHelp)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line, after "pistevo: "
    };
    // Some wordings depend on how an argument is given: "--render=" counts as a missing argument,
    // while "--render" with an empty string is an empty name. In the conflict messages the two
    // modes come in a fixed order, not the order typed: "--quit --render pages" is reported as
    // "--render and --quit". --check takes at most one name, so b.xml in "--check a.xml b.xml" is
    // left over. 91,0 fails because a latitude ends at 90 degrees.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{"stray-argument"}, "unexpected argument 'stray-argument'"},
        {{"--airfields"}, "option '--airfields' requires an argument"},
        {{"--check", "a.xml", "b.xml"}, "unexpected argument 'b.xml'"},
        {{"--check", "a.xml", "--airfields", "b.xml"}, "--check a.xml and --airfields b.xml name two different files"},
        {{"--check", ""}, "the airfields file's name is empty"},
        {{"--check="}, "the airfields file's name is empty"},
        {{"--airfields", "", "--check"}, "the airfields file's name is empty"},
        {{"--airfields", "-"}, "standard input (-) can be read by --check and --render only"},
        {{"--verbose", "--check"}, "--verbose is for the applet only, not for --check"},
        {{"--render", "pages", "--verbose"}, "--verbose is for the applet only, not for --render"},
        {{"--render"}, "option '--render' requires an argument"},
        {{"--render", ""}, "the pictures' directory name is empty"},
        {{"--render="}, "option '--render' requires an argument"},
        {{"--render", "pages", "--check"}, "--check and --render cannot be used together"},
        {{"--quit", "--render", "pages"}, "--render and --quit cannot be used together"},
        {{"--autostart", "maybe"}, "--autostart takes on or off, not 'maybe'"},
        {{"--autostart"}, "option '--autostart' requires an argument"},
        {{"--quit", "--airfields", "two-airbases.xml"},
         "--quit reads no airfields file; --airfields is for the applet, --check and --render"},
        {{"--autostart", "on", "--airfields", "two-airbases.xml"},
         "--autostart reads no airfields file; --airfields is for the applet, --check and --render"},
        {{"--show"}, "option '--show' requires an argument"},
        {{"--show", "UG KO"}, "--show takes an ICAO code, an airfield's number or LAT,LON in degrees, not 'UG KO'"},
        {{"--show", "91,0"}, "--show takes an ICAO code, an airfield's number or LAT,LON in degrees, not '91,0'"},
        {{"--show", "UGKO", "--quit"}, "--quit and --show cannot be used together"},
        {{"--show", "UGKO", "--verbose"}, "--verbose is for the applet only, not for --show"},
        {{"--show", "UGKO", "--airfields", "two-airbases.xml"},
         "--show reads no airfields file; --airfields is for the applet, --check and --render"},
    };
    // Where an --autostart case were taken, it writes into the scratch folder.
    const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", (scratch / "config").string()}};
    for (const Case& c : cases) {
        // Run among the fixtures, where two-airbases.xml exists, so those cases cannot fail merely
        // because the file is absent.
        const Result result = Run(c.args, fixtures, environment);
        std::string line;
        // Quotes each argument, so that an empty one is still visible in a failure message.
        for (const std::string& arg : c.args) {
            line += "'" + arg + "' ";
        }
        EXPECT_EQ(result.status, 2) << line;
        EXPECT_EQ(result.err, "pistevo: " + c.message + "\nRun with --help for more information.\n") << line;
        EXPECT_EQ(result.out, "") << line;
    }
    // The directory is not created beforehand, so finding it here would mean that a rejected
    // command line had still written something.
    EXPECT_FALSE(fs::exists(scratch / "config"));
}

}  // namespace
