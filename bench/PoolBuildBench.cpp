// Building a pool from a 100,000-line call history, against merely reading the same file's lines,
// for the source layout of each contest. The goal: a pool build costs no more than three plain
// reads. Run:
//
//     build/bench/pool_build_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
//
// The last lines print the ratios (of the medians). The write alone is measured too: the
// pool file is flushed to the disk before it replaces the old one, which costs the same whatever
// the size of the source.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/TextFile.h"
#include "config/ReferenceLists.h"
#include "pools/PoolBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvex;

constexpr int kSourceLines = 100'000;

// A contest and the generated source it is built from. CW Open and BWQP read the CWT layout.
struct Layout {
    const char* name;
    ContestId contest;
    const char* sourceName;
};

constexpr std::array kLayouts{Layout{"Cwt", ContestId::Cwt, "cwt.txt"},
                              Layout{"FieldDay", ContestId::ArrlFd, "fd.csv"},
                              Layout{"ArrlDx", ContestId::ArrlDx, "dx.txt"},
                              Layout{"CwOpen", ContestId::CwOpen, "cwt.txt"},
                              Layout{"Naqp", ContestId::Naqp, "naqp.csv"},
                              Layout{"Sweepstakes", ContestId::ArrlSs, "ss.csv"},
                              Layout{"Bwqp", ContestId::Bwqp, "cwt.txt"},
                              Layout{"Wpx", ContestId::Wpx, "wpx.csv"}};

// A scratch folder holding one generated source per contest layout, removed at exit.
class Fixture {
public:
    Fixture()
    {
        m_folder = fs::temp_directory_path() / ("tarvex-pool-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const char* names[] = {"BOB", "JIM", "PATRICIA", "KEN", "SUE", "HANS", "TAKA", "NIGEL"};
        const char* sections[] = {"EMA", "STX", "WWA", "ONS", "SFL", "LAX", "MI", "GA"};
        const auto call = [](int i) {
            return std::string(1, "KNWA"[i % 4]) + std::string(1, static_cast<char>('A' + i / 4 % 26)) +
                   std::to_string(i / 104 % 10) + static_cast<char>('A' + i / 1040 % 26) +
                   static_cast<char>('A' + i / 27040 % 26) + static_cast<char>('A' + i % 26);
        };
        {
            std::vector<std::string> cwt{"!!Order!!,Call,Name,Exch1,UserText,"};
            std::vector<std::string> fieldDay;
            for (int i = 0; i < kSourceLines; ++i) {
                cwt.push_back(call(i) + "," + names[i % 8] + "," + std::to_string(1 + i % 3800) + "," +
                              (i % 997 == 0 ? "(SK)" : ""));
                fieldDay.push_back(call(i) + "," + std::to_string(1 + i % 5) + "ABCDEF"[i % 6] + "," + sections[i % 8]);
            }
            writeLinesAtomically(m_folder / "cwt.txt", cwt);
            writeLinesAtomically(m_folder / "fd.csv", fieldDay);
        }
        // One at a time, so that the heap the measured code finds is no larger than with the
        // first two alone.
        const auto writeSource = [this](const char* name, const auto& lineOf) {
            std::vector<std::string> lines;
            for (int i = 0; i < kSourceLines; ++i)
                lines.push_back(lineOf(i));
            writeLinesAtomically(m_folder / name, lines);
        };
        writeSource("dx.txt", call);
        writeSource("naqp.csv", [&](int i) { return call(i) + "," + names[i % 8] + "," + sections[(i / 8) % 8]; });
        writeSource("ss.csv", [&](int i) { return call(i) + "," + std::to_string(i % 100) + "," + sections[i % 8]; });
        writeSource("wpx.csv", [&](int i) { return call(i) + "," + std::to_string(i % 3000); });
        writeLinesAtomically(sectionsFile(), {"Eastern Massachusetts=EMA", "South Texas=STX", "Ontario South=ONS",
                                              "Western Washington=WWA", "Southern Florida=SFL", "Los Angeles=LAX",
                                              "Michigan=MI", "Georgia=GA", "Ohio=OH", "Iowa=IA"});
        writeLinesAtomically(powersFile(), {"100", "500", "KW", "1K", "1500", "5", "50", "10", "400", "200"});
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path source(const Layout& layout) const { return m_folder / layout.sourceName; }
    fs::path sectionsFile() const { return m_folder / "sections.txt"; }
    fs::path powersFile() const { return m_folder / "powers.txt"; }
    fs::path pool() const { return m_folder / "pool.csv"; }

private:
    fs::path m_folder;
};

const Fixture& fixture()
{
    static const Fixture instance;
    return instance;
}

void BM_ReadLines(benchmark::State& state, const Layout& layout)
{
    const fs::path source = fixture().source(layout);
    for (auto _ : state)
        benchmark::DoNotOptimize(readTextLines(source));
}

void BM_BuildPool(benchmark::State& state, const Layout& layout)
{
    const fs::path source = fixture().source(layout);
    const auto sections = loadSectionAbbreviations(fixture().sectionsFile());
    const PoolSettings settings{500, 200, 5, 40, 34, 40};
    SystemClock clock;
    StdRandom random;
    for (auto _ : state) {
        const bool built = buildPool(layout.contest, source.string(), fixture().pool(), sections,
                                     fixture().powersFile(), settings, random, clock);
        if (!built)
            state.SkipWithError("the pool could not be written");
    }
}

// The write alone: a pool of 500 callers replacing the old file, flushed to the disk before the
// rename. Its cost does not depend on the size of the source.
void BM_WritePool(benchmark::State& state)
{
    std::vector<std::string> lines(8, "HEADER=VALUE");
    lines.insert(lines.end(), 500, "<D,N0CALL,PATRICIA,1234, , ,-135,37,49,>");
    for (auto _ : state)
        benchmark::DoNotOptimize(writeLinesAtomically(fixture().pool(), lines));
}

BENCHMARK(BM_WritePool)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, Cwt, kLayouts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, Cwt, kLayouts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, FieldDay, kLayouts[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, FieldDay, kLayouts[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, ArrlDx, kLayouts[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, ArrlDx, kLayouts[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, CwOpen, kLayouts[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, CwOpen, kLayouts[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, Naqp, kLayouts[4])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, Naqp, kLayouts[4])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, Sweepstakes, kLayouts[5])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, Sweepstakes, kLayouts[5])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, Bwqp, kLayouts[6])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, Bwqp, kLayouts[6])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, Wpx, kLayouts[7])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildPool, Wpx, kLayouts[7])->Unit(benchmark::kMillisecond);

// The console output, plus the ratio of each build to the read of the same source.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // A single run, or the median of repetitions.
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Layout& layout : kLayouts) {
            const auto read = m_times.find(std::string("BM_ReadLines/") + layout.name);
            const auto build = m_times.find(std::string("BM_BuildPool/") + layout.name);
            if (read != m_times.end() && build != m_times.end())
                std::printf("%s: pool build / plain read = %.2f in real time, %.2f in CPU time (goal: at most 3)\n",
                            layout.name, build->second.first / read->second.first,
                            build->second.second / read->second.second);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times;  // real, CPU
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
