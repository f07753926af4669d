// Loading a generated airfields file of 10,000 airfields, the whole path from
// the file to the list: reading, the nesting check, TinyXML, the records.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/AirfieldsLoader.h"
#include "data/XmlNestingScan.h"

namespace {

constexpr int kAirfields = 10'000;
constexpr XmlNestingScan::Limits kLimits = {AirfieldsLoader::kMaxNesting, AirfieldsLoader::kMaxAttributes,
                                           AirfieldsLoader::kMaxNodes};

std::string GeneratedFile()
{
    const auto path = std::filesystem::temp_directory_path() / ("pistevo-bench-" + std::to_string(getpid()) + ".xml");
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Airfields>\n";
    for (int i = 0; i < kAirfields; ++i) {
        const std::string n = std::to_string(i);
        out << "  <Airbase>\n"
            << "    <number>" << n << "</number>\n"
            << "    <name>Airfield " << n << " Vityazevo-Babu\xC5\x9F" "ara</name>\n"
            << "    <icao>U" << (i % 10) << "KA</icao>\n"
            << "    <lati>4500" << (10 + i % 50) << "N</lati>\n"
            << "    <longi>03719" << (10 + i % 50) << "E</longi>\n"
            << "    <tower>121.00</tower>\n    <tacan>" << (i % 126) << "X</tacan>\n"
            << "    <ils>110.30 (13)</ils>\n    <ils2>108.90 (31)</ils2>\n"
            << "    <adfouter>443</adfouter>\n    <adfinner>215</adfinner>\n"
            << "    <runway>13/31 3000m asphalt</runway>\n    <runway2>04/22 2200m</runway2>\n"
            << "    <elevation>" << (i % 2000) << "</elevation>\n"
            << "    <notes>Generated airfield for the load benchmark; notes of a typical length.</notes>\n"
            << "  </Airbase>\n";
    }
    out << "</Airfields>\n";
    return path.string();
}

void LoadTenThousandAirfields(benchmark::State& state)
{
    const std::string file = GeneratedFile();
    const AirfieldsLoader loader(file);
    for (auto _ : state) {
        std::vector<AirbaseInfo> list;
        loader.LoadAirfields(list);
        benchmark::DoNotOptimize(list.data());
        if (list.size() != kAirfields) {
            state.SkipWithError("the generated file did not load whole");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.SetItemsProcessed(state.iterations() * kAirfields);
    std::remove(file.c_str());
}
BENCHMARK(LoadTenThousandAirfields)->Unit(benchmark::kMillisecond);

// The share of the load that the nesting check before parsing takes.
void ScanTenThousandAirfields(benchmark::State& state)
{
    const std::string file = GeneratedFile();
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        const std::string text = XmlNestingScan::Normalise(bytes);
        benchmark::DoNotOptimize(XmlNestingScan::Accepts(text, kLimits));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::remove(file.c_str());
}
BENCHMARK(ScanTenThousandAirfields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
