// How long the end of a 60-minute session takes to score: 360 callers, most of them logged, some
// wrong, some with fills, analysed into the three logs. Goal: under 5 ms.

#include <benchmark/benchmark.h>

#include "common/Clock.h"
#include "session/SessionAnalysis.h"

namespace {

using namespace tarvex;

// now always returns the same instant, and local time is taken as UTC, so the analysis never
// depends on the machine's clock or time zone.
class FixedClock final : public Clock {
public:
    TimePoint now() const override { return fromUtcCivil(CivilTime{2024, 5, 1, 18, 30, 0, 0}); }
    CivilTime toLocal(TimePoint instant) const override { return utcCivil(instant); }
};

// Varies the callers by index. Every 12th (30 of 360) is not logged; every 10th is logged with the
// wrong call; every 7th has its number off by one. For example, caller 0 is logged as K0XYZ with
// 101 instead of 100, a bonus name and both fills.
TTypedList<TCaller> hourOfCallers()
{
    TTypedList<TCaller> callers;
    const CivilTime time{2024, 5, 1, 18, 30, 0, 0};
    for (int i = 0; i < 360; ++i) {
        const std::string call = "K" + std::to_string(i) + "ABC";
        auto& caller = callers.add(makeCaller(
            ContestId::Cwt, "<D," + call + ",BOB," + std::to_string(100 + i) + ", , ,600,30,100,>"));
        caller.markResponded(time);
        if (i % 12 == 11)
            continue;  // not logged
        LogEntries entries;
        entries.call = i % 10 == 0 ? "K0XYZ" : call;
        entries.name = "BOB";
        entries.numberOrQth = std::to_string(100 + i + (i % 7 == 0));
        entries.bonusName = i % 3 == 0 ? "BOB" : "";
        caller.log(entries, time);
        if (i % 5 == 0)
            caller.addFill(Fill::Call);
        if (i % 9 == 0)
            caller.addFill(Fill::Agains);
    }
    return callers;
}

void analyseAnHourLongSession(benchmark::State& state)
{
    // Built once, outside the loop, so only analyseSession is timed.
    const TTypedList<TCaller> callers = hourOfCallers();
    const FixedClock clock;
    AnalysisInputs inputs;
    inputs.contest = ContestId::Cwt;
    inputs.durationMinutes = 60;
    for (auto _ : state) {
        SessionLogs logs;
        SessionResult result;
        analyseSession(inputs, callers, clock, logs, result);
        // Keeps the scored log observable, so the analysis cannot be optimised away.
        benchmark::DoNotOptimize(logs.scored.data());
    }
}
BENCHMARK(analyseAnHourLongSession)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
