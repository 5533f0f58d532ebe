// Builds the shipped initial pools (data/InitialPools) from the shipped call histories with the
// default configuration's pool settings, through the program's own pool builder. Run by hand
// after the call histories change:
//
//     build/tools/tarvex-make-initial-pools data
//     build/tools/tarvex-make-initial-pools data --at "2025-01-01 1200"   (fixed date and seed)
//
// The pool header's SOURCE names the default source by its file name alone, as an operator's
// first pool in the workspace would show it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/Text.h"
#include "config/ConfigStore.h"
#include "config/ReferenceLists.h"
#include "pools/PoolBuilder.h"
#include "pools/UtcTime.h"
#include "session/ContestCatalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvex;

// A clock standing still at one local reading (taken as UTC, so the two agree).
class FixedClock final : public Clock {
public:
    explicit FixedClock(const CivilTime& time) : m_now(fromUtcCivil(time)) {}
    TimePoint now() const override { return m_now; }
    CivilTime toLocal(TimePoint instant) const override { return utcCivil(instant); }

private:
    TimePoint m_now;
};

int defaultPoolSetting(std::string_view key)
{
    for (const ConfigEntry& entry : defaultConfigEntries())
        if (entry.key == key)
            return static_cast<int>(leadingInteger(entry.value));
    std::fprintf(stderr, "The default configuration has no %s\n", std::string(key).c_str());
    std::exit(1);
}

int usage()
{
    std::fprintf(stderr, "usage: tarvex-make-initial-pools DATA_FOLDER [--at \"yyyy-mm-dd hhnn\"]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return usage();
    const fs::path data = fs::absolute(argv[1]);
    SystemClock systemClock;
    std::optional<FixedClock> fixedClock;
    if (argc == 4) {
        const auto at = std::string_view(argv[2]) == "--at" ? dateTextToUtc(argv[3]) : std::nullopt;
        if (!at)
            return usage();
        fixedClock.emplace(*at);
    }
    const Clock& clock = fixedClock ? static_cast<const Clock&>(*fixedClock) : systemClock;

    const PoolSettings settings{defaultPoolSetting("POOL_SIZE"),     defaultPoolSetting("POOL_BANDWIDTH"),
                                defaultPoolSetting("POOL_MINVOL"),   defaultPoolSetting("POOL_MAXVOL"),
                                defaultPoolSetting("POOL_MINSPEED"), defaultPoolSetting("POOL_MAXSPEED")};
    const auto sections = loadSectionAbbreviations(data / "Data" / "ARRL_SEC-FullToAbbrev.txt");
    const fs::path powers = data / "Data" / "ARRL-DX-Powers.txt";
    const fs::path pools = data / "InitialPools";
    fs::create_directories(pools);

    // The sources are named relative to their folder so that SOURCE holds the file name alone.
    fs::current_path(data / "CallHistories");
    StdRandom random;
    for (const ContestId contest : kAllContests) {
        const ContestInfo& info = contestInfo(contest);
        std::string error;
        if (!buildPool(contest, info.defaultSourceName, pools / info.poolFile, sections, powers, settings, random,
                       clock, &error)) {
            std::fprintf(stderr, "%s: %s\n", info.poolFile.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s from %s\n", (pools / info.poolFile).c_str(), info.defaultSourceName.c_str());
    }
    return 0;
}
