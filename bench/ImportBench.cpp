// pistevo-import on a generated world (ImportWorld: 80,000 airports, 47,000
// runways, 30,000 frequencies, 11,000 navaids): the whole import, from the
// four files to the checked text of the airfields file, for the selections a
// pilot makes, in this process; and the installed command's own wall time
// and peak memory for each, in a fresh process. `--write-world DIR` only
// writes the folder (import_callgrind.sh counts instructions on it).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "tools/pistevo-import/ImportCommandLine.h"
#include "tools/pistevo-import/ImportError.h"
#include "tools/pistevo-import/Importer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWriteWorld = "--write-world";

// The generated world, written once for every benchmark.
const std::string& World()
{
    static const std::string directory = [] {
        std::string path = (fs::temp_directory_path() / "pistevo-import-world-XXXXXX").string();
        if (mkdtemp(path.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        ImportWorld::Write(path);
        return path;
    }();
    return directory;
}

struct Selection {
    const char* name;
    std::vector<std::string> arguments;
    bool refused;  // beyond what the applet loads
};

std::vector<Selection> Selections()
{
    return {
        {"ThreeByIcao",
         {"--icao", ImportWorld::Icao(45'000) + "," + ImportWorld::Icao(120) + "," + ImportWorld::Icao(79'995)},
         false},
        {"SmallCountry", {"--country", ImportWorld::kSmallCountry}, false},
        {"Near100nm", {"--near", ImportWorld::Icao(3'000), "--radius", "100nm"}, false},
        {"LargeCountryEveryType",
         {"--country", ImportWorld::kLargeCountry, "--type", "large,medium,small,heliport,seaplane,balloonport,closed"},
         false},
        {"LargestCountryRefused", {"--country", ImportWorld::kLargestCountry}, true},
        {"WorldRefused", {"--type", "large,medium,small,heliport,seaplane,balloonport,closed"}, true},
    };
}

ImportOptions OptionsOf(const Selection& selection)
{
    std::vector<std::string> arguments = {"pistevo-import", World()};
    arguments.insert(arguments.end(), selection.arguments.begin(), selection.arguments.end());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    ImportCommandLine commandLine;
    return *commandLine.Parse(static_cast<int>(argv.size()), argv.data());
}

// The import in this process: reading, selecting, mapping, the document and
// its check by the loader.
void Import(benchmark::State& state, const Selection& selection)
{
    const ImportOptions options = OptionsOf(selection);
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream err;
        try {
            bytes = Importer(options).Build(err).size();
        } catch (const ImportError&) {
            if (!selection.refused) {
                state.SkipWithError("the import failed");
                break;
            }
        }
    }
    state.counters["file_KiB"] = static_cast<double>(bytes) / 1024;
}

struct Measured {
    int status;
    double seconds;
    double peakMiB;
};

// The installed command with its output thrown away.
Measured RunCommand(const Selection& selection)
{
    std::vector<std::string> arguments = {PISTEVO_IMPORT_EXECUTABLE, World()};
    arguments.insert(arguments.end(), selection.arguments.begin(), selection.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return {-1, 0, 0};
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024};
}

// This process's resident memory in MiB. The child's peak counts it too:
// the spawn runs in this process's memory until the command is loaded.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

// The command in a fresh process: its wall time and peak resident memory.
void Command(benchmark::State& state, const Selection& selection)
{
    state.counters["spawner_MiB"] = ResidentMiB();
    double peak = 0;
    double slowest = 0;
    for (auto _ : state) {
        const Measured measured = RunCommand(selection);
        if (measured.status != (selection.refused ? 1 : 0)) {
            state.SkipWithError("the command ended with another status");
            break;
        }
        peak = std::max(peak, measured.peakMiB);
        slowest = std::max(slowest, measured.seconds);
        state.SetIterationTime(measured.seconds);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["slowest_s"] = slowest;
}

// The commands run first, while this process is still small (see
// ResidentMiB).
void Register()
{
    for (const Selection& selection : Selections()) {
        benchmark::RegisterBenchmark((std::string("Command/") + selection.name).c_str(),
                                     [=](benchmark::State& state) { Command(state, selection); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Selection& selection : Selections()) {
        benchmark::RegisterBenchmark((std::string("Import/") + selection.name).c_str(), [=](benchmark::State& state) {
            Import(state, selection);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && argv[1] == kWriteWorld) {
        ImportWorld::Write(argv[2]);
        return 0;
    }
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(World());
    return 0;
}
