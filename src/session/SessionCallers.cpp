/*
 * Draws a session's callers from the contest's pool file, writes their device frames to the
 * session caller file, and turns frames back into a caller list. findCaller then looks callers up
 * by call. The engine builds its list from the frames chooseSessionCallers hands back, so that
 * call must succeed first.
 */
#include "session/SessionCallers.h"

#include <chrono>
#include <set>

#include "common/Text.h"
#include "common/TextFile.h"
#include "pools/PoolFile.h"

namespace tarvex {

bool chooseSessionCallers(const CallerChoiceRequest& request, Random& random, const Clock& clock, Prompter& prompter,
                          std::vector<std::string>& frames)
{
    // Six callers per minute, so a 10-minute session needs 60.
    const int needed = request.durationMinutes * kCallersPerMinute;
    if (!fileExists(request.poolFile)) {
        if (request.contest == ContestId::Wpx)
            prompter.notice("Can't find Pool_WPX=" + request.poolFile.string());
        return false;
    }
    if (poolSize(request.poolFile) < needed)
        return false;

    TTypedList<TCaller> pool;
    // Only lines containing "<D" become callers; every other pool line is ignored.
    for (const auto& line : readLinesOrEmpty(request.poolFile))
        if (line.find("<D") != std::string::npos)
            pool.add(makeCaller(request.contest, line));
    // The draw divides by the number of pool callers minus 2.
    if (pool.size() < 3)
        return false;

    std::vector<std::string> chosenFrames;
    // The seed is the whole seconds of the current time, so two sessions started in the same
    // second draw the same callers.
    random.seed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count()));
    std::set<std::string> chosenCalls;  // compared ignoring case
    const auto span = static_cast<std::uint32_t>(pool.size() - 2);
    // A call already chosen, compared upper-cased, is skipped. The loop can therefore end short of
    // the needed count after needed + 20 draws; 60 needed allow 80 draws.
    for (int attempts = 0; static_cast<int>(chosenFrames.size()) < needed && attempts < needed + 20; ++attempts) {
        // The last two callers of the pool are never drawn.
        const TCaller& caller = pool[random.next15Bits() % span];
        if (chosenCalls.insert(toUpper(caller.call())).second)
            chosenFrames.push_back(caller.deviceFrame(request.pitchBase));
    }
    // The file is written before `frames` is replaced.
    writeLinesAtomically(request.sessionCallerFile, chosenFrames);
    frames = std::move(chosenFrames);
    return true;
}

void buildSessionCallerList(ContestId contest, const std::vector<std::string>& frames, TTypedList<TCaller>& list)
{
    list.clear();
    for (const auto& frame : frames)
        list.add(makeCaller(contest, frame));
}

TCaller* findCaller(TTypedList<TCaller>& list, std::string_view call)
{
    return list.findFirst([&](const TCaller& caller) { return caller.hasCall(call); });
}

}  // namespace tarvex
