#pragma once
// A workspace with the shipped reference lists, a hand-made pool and the seams replaced by
// recorders, for driving whole sessions through the engine.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/Workspace.h"
#include "session/SessionEngine.h"
#include "support/TestDoubles.h"

namespace tarvex::testing {

class SessionFixture {
public:
    explicit SessionFixture(ContestId contest = ContestId::Cwt, int poolCallers = 40);

    // A pool of `count` callers of the contest, numbered from 0, declaring `declaredSize`.
    void writePool(ContestId contest, int count, int declaredSize);
    // The caller line of number i of a pool of the contest.
    static std::string poolLine(ContestId contest, int i);
    static std::string callOf(int i);
    void setConfig(const std::string& key, const std::string& value);

    // A fresh engine over the workspace, activated, with the history opened.
    SessionEngine& engine();
    void typeFields(const std::vector<std::string>& texts);  // ebQso1.. as given
    std::vector<std::string> takeFrames();

    TempDir dir;
    WorkspacePaths paths;
    ContestId contest;
    FakeClock clock;
    RecordingSleeper sleeper{&clock};
    ScriptedRandom random;
    RecordingFrameSink sink;
    ScriptedPrompter prompter;

private:
    std::unique_ptr<SessionEngine> m_engine;
};

}  // namespace tarvex::testing
