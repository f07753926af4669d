// The airfields loader: loading a generated file of 10,000 airfields (the
// whole path from the file to the list: reading, the scan before the parse,
// TinyXML, the records), the scan alone, giving a load's pages back, the
// refusal of an element with too many attributes, and the peak memory of the
// worst files within the loader's limits, each loaded in a fresh process, by
// the loader alone and by `pistevo --check`.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/AirfieldsLoader.h"
#include "data/XmlBoundsScan.h"
#include "platform/kernel/ProcessHeap.h"

extern char** environ;

namespace {

constexpr int kAirfields = 10'000;
constexpr XmlBoundsScan::Limits kLimits = {AirfieldsLoader::kMaxNesting, AirfieldsLoader::kMaxAttributes,
                                           AirfieldsLoader::kMaxNodes};
constexpr std::string_view kLoadInChild = "--load-in-child";

// One airfield as a real file has it; `indent` adds the white space of a
// hand-edited file.
std::string Airbase(int i, bool indent)
{
    const std::string n = std::to_string(i);
    const std::string in = indent ? "\n    " : "";
    return (indent ? "  " : "") + std::string("<Airbase>") + in + "<number>" + n + "</number>" + in +
           "<name>Airfield " + n +
           " Vityazevo-Babu\xC5\x9F"
           "ara</name>" +
           in + "<icao>U" + std::to_string(i % 10) + "KA</icao>" + in + "<lati>4500" + std::to_string(10 + i % 50) +
           "N</lati>" + in + "<longi>03719" + std::to_string(10 + i % 50) + "E</longi>" + in + "<tower>121.00</tower>" +
           in + "<tacan>" + std::to_string(i % 126) + "X</tacan>" + in + "<ils>110.30 (13)</ils>" + in +
           "<ils2>108.90 (31)</ils2>" + in + "<adfouter>443</adfouter>" + in + "<adfinner>215</adfinner>" + in +
           "<runway>13/31 3000m asphalt</runway>" + in + "<runway2>04/22 2200m</runway2>" + in + "<elevation>" +
           std::to_string(i % 2000) + "</elevation>" + in +
           "<notes>Generated airfield for the load benchmark; notes of a typical length.</notes>" +
           (indent ? "\n  " : "") + "</Airbase>" + (indent ? "\n" : "");
}

constexpr size_t kNodesPerAirbase = 31;  // the element, fifteen fields, fifteen texts

const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Airfields>\n";
const std::string kEpilog = "</Airfields>\n";

std::string TenThousandAirfields()
{
    std::string text = kProlog;
    for (int i = 0; i < kAirfields; ++i) {
        text += Airbase(i, true);
    }
    return text + kEpilog;
}

// As many airfields as the limits let through.
std::string LargestList()
{
    std::string text = kProlog;
    size_t nodes = 2;  // the declaration and the root
    for (int i = 0;; ++i) {
        const std::string next = Airbase(i, false);
        if (text.size() + next.size() + kEpilog.size() > AirfieldsLoader::kMaxFileBytes ||
            nodes + kNodesPerAirbase > AirfieldsLoader::kMaxNodes) {
            return text + kEpilog;
        }
        text += next;
        nodes += kNodesPerAirbase;
    }
}

// A file of one airfield whose notes hold `notes`, followed by an element
// (which the loader ignores) that holds `after`.
std::string OneAirbase(const std::string& notes, const std::string& after)
{
    std::string airbase = Airbase(0, false);
    const size_t start = airbase.find("<notes>") + 7;
    airbase.replace(start, airbase.find("</notes>") - start, notes);
    airbase.insert(airbase.find("</Airbase>"), "<ignored>" + after + "</ignored>");
    return "<Airfields>" + airbase + "</Airfields>";
}

// The root, one airbase and the element after its notes: the nodes that
// OneAirbase adds to those it is given.
constexpr size_t kOneAirbaseNodes = 1 + kNodesPerAirbase + 1;

std::string EmptyElements(size_t count)
{
    std::string elements;
    for (size_t i = 0; i < count; ++i) {
        elements += "<a/>";
    }
    return elements;
}

// The most nodes, each of the kind that costs the parser most.
std::string MostElements()
{
    return OneAirbase("notes", EmptyElements(AirfieldsLoader::kMaxNodes - kOneAirbaseNodes));
}

// As many nodes, one of them a text (in the element the loader ignores, which
// no field bound limits) that fills the rest of the size.
std::string MostElementsAndOneLongText()
{
    const std::string elements = EmptyElements(AirfieldsLoader::kMaxNodes - kOneAirbaseNodes - 1);
    const size_t rest = AirfieldsLoader::kMaxFileBytes - OneAirbase("notes", elements).size();
    return OneAirbase("notes", elements + std::string(rest, 'x'));
}

// Airfields whose notes are as long as a field may be, made of `byte`, as
// many as the size allows.
std::string LongestNotesOf(char byte)
{
    std::string airbase = Airbase(0, false);
    const size_t start = airbase.find("<notes>") + 7;
    airbase.replace(start, airbase.find("</notes>") - start, std::string(AirfieldsLoader::kMaxFieldBytes, byte));
    std::string text = "<Airfields>";
    while (text.size() + airbase.size() + kEpilog.size() <= AirfieldsLoader::kMaxFileBytes) {
        text += airbase;
    }
    return text + kEpilog;
}

std::string ElementWithAttributes(int count)
{
    std::string text = "<Airfields";
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=''";
    }
    return text + "/>";
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes)
        : path((std::filesystem::temp_directory_path() /
                ("pistevo-bench-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".xml"))
                   .string())
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TemporaryFile() { std::remove(path.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string path;

private:
    static inline int count = 0;
};

void LoadTenThousandAirfields(benchmark::State& state)
{
    const TemporaryFile file(TenThousandAirfields());
    const AirfieldsLoader loader(file.path);
    for (auto _ : state) {
        std::vector<AirbaseInfo> list;
        loader.LoadAirfields(list);
        benchmark::DoNotOptimize(list.data());
        if (list.size() != kAirfields) {
            state.SkipWithError("the generated file did not load whole");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file.path));
    state.SetItemsProcessed(state.iterations() * kAirfields);
}
BENCHMARK(LoadTenThousandAirfields)->Unit(benchmark::kMillisecond);

// The share of the load that the scan before parsing takes.
void ScanTenThousandAirfields(benchmark::State& state)
{
    const std::string bytes = TenThousandAirfields();
    for (auto _ : state) {
        const std::string text = XmlBoundsScan::Normalise(bytes);
        benchmark::DoNotOptimize(XmlBoundsScan::Accepts(text, kLimits));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ScanTenThousandAirfields)->Unit(benchmark::kMillisecond);

// What the applet's thread pays to give back the pages of a finished reload:
// the largest list within the limits loaded on a thread of its own, as a
// reload is, and put in the place of the list shown before, which is freed;
// then the trim alone is timed.
void ReturnFreePagesAfterALoad(benchmark::State& state)
{
    const TemporaryFile file(LargestList());
    std::vector<AirbaseInfo> shown;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<AirbaseInfo> loaded;
        std::thread([&] { AirfieldsLoader(file.path).LoadAirfields(loaded); }).join();
        shown = std::move(loaded);
        state.ResumeTiming();
        pistevo::ProcessHeap::ReturnFreePages();
    }
    benchmark::DoNotOptimize(shown.data());
}
BENCHMARK(ReturnFreePagesAfterALoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// An element with 100,000 attributes: the parser's pairwise check for
// duplicates would take minutes; the scan refuses it on the 65th.
void RefuseManyAttributes(benchmark::State& state)
{
    const std::string bytes = ElementWithAttributes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<AirbaseInfo> list;
        try {
            AirfieldsLoader::LoadAirfieldsFrom(bytes, list);
            state.SkipWithError("the element was not refused");
            break;
        } catch (const std::runtime_error&) {
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(RefuseManyAttributes)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Runs `argv` with its output thrown away and gives its exit status and its
// peak resident memory in MiB.
std::pair<int, double> RunMeasured(std::vector<std::string> args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return {-1, 0};
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<double>(usage.ru_maxrss) / 1024};
}

// The peak memory of loading one of the worst files within the limits, in a
// process of its own: this program (the loader alone) or the applet's
// --check (loader, page texts and their output).
void PeakMemory(benchmark::State& state, const std::function<std::string()>& generate, bool check)
{
    const std::string bytes = generate();
    const TemporaryFile file(bytes);
    double peak = 0;
    for (auto _ : state) {
        const auto [status, megabytes] = check ? RunMeasured({PISTEVO_EXECUTABLE, "--check", file.path})
                                               : RunMeasured({"/proc/self/exe", std::string(kLoadInChild), file.path});
        if (status != 0) {
            state.SkipWithError("the file did not load");
            break;
        }
        peak = std::max(peak, megabytes);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void Register(const char* name, std::string (*generate)())
{
    for (const bool check : {false, true}) {
        benchmark::RegisterBenchmark((std::string("PeakMemory/") + name + (check ? "/check" : "/load")).c_str(),
                                     [=](benchmark::State& state) { PeakMemory(state, generate, check); })
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
}

struct WorstFile {
    const char* name;
    std::string (*generate)();
};

const WorstFile kWorstFiles[] = {
    {"LargestList", LargestList},
    {"MostElements", MostElements},
    {"MostElementsAndOneLongText", MostElementsAndOneLongText},
    {"LongestNotesOfPlainLetters", [] { return LongestNotesOf('x'); }},
    {"LongestNotesOfControlCharacters", [] { return LongestNotesOf('\x01'); }},
    {"LongestNotesOfEuroSigns", [] { return LongestNotesOf('\x80'); }},
    // Each '&' that starts no reference is kept, at the cost of its offset
    // and a copy of the text in which each is written "&amp;".
    {"LongestNotesOfBareAmpersands", [] { return LongestNotesOf('&'); }},
};

void RegisterPeakMemory()
{
    for (const WorstFile& worst : kWorstFiles) {
        Register(worst.name, worst.generate);
    }
}

// --write NAME FILE: one of the worst files into FILE, for the scripts that
// measure the running applet (bench/applet_reload_memory.sh).
int WriteWorstFile(std::string_view name, const char* file)
{
    for (const WorstFile& worst : kWorstFiles) {
        if (name == worst.name) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << worst.generate();
            return out ? 0 : 1;
        }
    }
    std::fprintf(stderr, "loader_bench: no file named %s\n", std::string(name).c_str());
    return 2;
}

// The child of PeakMemory's loader runs: load the file, report by the exit
// status.
int LoadInChild(const char* file)
{
    std::vector<AirbaseInfo> list;
    try {
        AirfieldsLoader(file).LoadAirfields(list);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s: %s\n", file, error.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && argv[1] == kLoadInChild) {
        return LoadInChild(argv[2]);
    }
    if (argc == 4 && std::string_view(argv[1]) == "--write") {
        return WriteWorstFile(argv[2], argv[3]);
    }
    RegisterPeakMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
