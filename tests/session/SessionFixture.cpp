/*
 * Builds a throwaway install and workspace for driving the engine: the constructor copies the
 * shipped Data files, prepares the workspace, writes a synthetic pool and scripts the random
 * source. Every pool line is derived from the caller's index alone, so tests can recompute the
 * call and exchange of caller i. engine() creates the engine lazily over the fixture's recorders,
 * and takeFrames drains what it sent.
 */
#include "SessionFixture.h"

#include <numeric>

namespace tarvex::testing {

namespace fs = std::filesystem;

namespace {

// Indexed by i % 10, so names, sections and QTHs repeat every ten callers.
const char* const kNames[] = {"BOB", "ANN", "JOE", "SUE", "TOM", "KAY", "LEE", "MAX", "EVA", "DAN"};
const char* const kSections[] = {"LA", "NTX", "CO", "EMA", "WWA", "ONS", "SFL", "AZ", "IL", "MDC"};
const char* const kQths[] = {"LA", "TX", "CO", "MA", "WA", "ON", "FL", "AZ", "IL", "MD"};

}  // namespace

SessionFixture::SessionFixture(ContestId contestId, int poolCallers) : contest(contestId)
{
    const fs::path install = dir / "install";
    fs::create_directories(install / "Data");
    for (const auto& entry : fs::directory_iterator(sourceDataFolder() / "Data"))
        fs::copy_file(entry.path(), install / "Data" / entry.path().filename());
    paths = prepareWorkspace(dir / "Documents", install);
    // Count and declared size are equal here; writePool takes them apart so a test can write a
    // pool whose header disagrees with its lines.
    writePool(contest, poolCallers, poolCallers);
    // The default text has no WPX messages until the configuration wizard writes them.
    if (contest == ContestId::Wpx)
        setConfig("MSG_WPX_ATUTRIG", "0");
    // Draws 0, 1, 2, ... pick the pool's callers in order.
    std::vector<std::uint32_t> numbers(400);
    // ScriptedRandom replays these in a loop, so the 401st draw starts over at 0.
    std::iota(numbers.begin(), numbers.end(), 0u);
    random = ScriptedRandom(numbers);
}

std::string SessionFixture::callOf(int i)
{
    // 7 gives K7AA and 12 gives K12AA, so each index has its own call.
    return "K" + std::to_string(i) + "AA";
}

std::string SessionFixture::poolLine(ContestId contest, int i)
{
    const std::string call = callOf(i);
    const std::string name = kNames[i % 10];
    const std::string number = std::to_string(100 + i);
    // For i = 3 this is "-17,27,43,>"; the first value is negative below 20, the second stays in
    // 24..29 and the third in 40..49.
    const std::string signal = std::to_string(i - 20) + "," + std::to_string(24 + i % 6) + "," +
                               std::to_string(40 + i % 10) + ",>";
    switch (contest) {
    case ContestId::Cwt: return "<D," + call + "," + name + "," + number + ", , ," + signal;
    // Odd indexes get "KW", even ones "100".
    case ContestId::ArrlDx: return "<D," + call + ",5NN," + (i % 2 ? "KW" : "100") + ", , ," + signal;
    case ContestId::CwOpen: return "<D," + call + "," + name + "," + number + ", , ," + signal;
    case ContestId::Naqp: return "<D," + call + "," + name + "," + kQths[i % 10] + ", , ," + signal;
    case ContestId::ArrlFd: return "<D," + call + "," + std::to_string(1 + i % 5) + "A," + kSections[i % 10] + ", , ," + signal;
    case ContestId::ArrlSs:
        return "<D," + call + "," + number + ",A," + std::to_string(60 + i % 30) + "," + kSections[i % 10] + "," + signal;
    case ContestId::Bwqp: return "<D," + call + ",5NN," + name + "," + number + ", ," + signal;
    case ContestId::Wpx: return "<D," + call + ",5NN," + number + ", , ," + signal;
    }
    return {};
}

void SessionFixture::writePool(ContestId contestId, int count, int declaredSize)
{
    std::vector<std::string> lines{"DATE=2024-05-01 1800", "SOURCE=test", "SIZE=" + std::to_string(declaredSize),
                                   "BANDWIDTH=200", "MINVOL=5", "MAXVOL=40", "MINWPM=24", "MAXWPM=30"};
    for (int i = 0; i < count; ++i)
        lines.push_back(poolLine(contestId, i));
    writeLinesAtomically(paths.poolFile(contestId), lines);
}

void SessionFixture::setConfig(const std::string& key, const std::string& value)
{
    replaceConfigLine(paths.currentConfig, key, value);
    // Reads the value back; if the replace did not leave it in the file, the key is added as a new
    // line.
    if (readConfigValue(paths.currentConfig, key) != value)
        appendLines(paths.currentConfig, {key + "=" + value});
}

SessionEngine& SessionFixture::engine()
{
    if (!m_engine) {
        // Built on the first call only; later calls return the same engine, already activated and
        // with its history opened.
        m_engine = std::make_unique<SessionEngine>(SessionSeams{sink, prompter, clock, sleeper, random}, paths, contest);
        m_engine->activate();
        m_engine->openHistory(0);
    }
    return *m_engine;
}

void SessionFixture::typeFields(const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        engine().setFieldText(static_cast<int>(i), texts[i]);
}

std::vector<std::string> SessionFixture::takeFrames()
{
    std::vector<std::string> frames;
    // Swapping empties the sink, so each call returns only the frames sent since the previous
    // call.
    frames.swap(sink.frames);
    return frames;
}

}  // namespace tarvex::testing
