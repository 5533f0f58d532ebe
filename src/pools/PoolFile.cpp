/*
 * Reads pool files back for display and checks: the header's SIZE, the seven information lines,
 * the status-bar text and whether the pool is older than ten minutes. Each function reads the file
 * or its modification time on its own call, and a missing file gives 0, no lines, the no-pool
 * text, or stale.
 */
#include "pools/PoolFile.h"

#include <algorithm>
#include <chrono>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The text after the first "=" up to a further "=", as the status scan takes a value.
std::string valueBetweenEquals(const std::string& line)
{
    // Example: "MINWPM=20" gives "20", "A=b=c" gives "b", and a line without "=" gives empty.
    const std::size_t first = line.find('=');
    if (first == std::string::npos)
        return {};
    const std::size_t further = line.find('=', first + 1);
    return line.substr(first + 1, further == std::string::npos ? std::string::npos : further - first - 1);
}

}  // namespace

int poolSize(const fs::path& poolFile)
{
    const auto lines = readTextLines(poolFile);
    if (!lines)
        return 0;
    const long long size = leadingInteger(lookupConfigValue(*lines, "SIZE"));
    // Negative values become 0 and large ones are capped at one billion so the cast to int cannot
    // overflow.
    return size < 0 ? 0 : static_cast<int>(std::min<long long>(size, 1'000'000'000));
}

std::vector<std::string> poolInfoLines(const fs::path& poolFile)
{
    const auto lines = readTextLines(poolFile);
    if (!lines)
        return {};
    const auto value = [&lines](std::string_view key) { return lookupConfigValue(*lines, key); };
    return {"Date: " + value("DATE"),           "Size: " + value("SIZE"),
            "Bandwidth: " + value("BANDWIDTH"), "MinVolume: " + value("MINVOL"),
            "MaxVolume: " + value("MAXVOL"),    "MinSpeed: " + value("MINWPM"),
            "MaxSpeed: " + value("MAXWPM")};
}

std::string poolStatusText(const std::vector<std::string>& poolLines, const CivilTime& modified,
                           int farnsworthPercent)
{
    std::string minimum;
    std::string maximum;
    for (const std::string& line : poolLines) {
        // MINWPM is tested first, so a line holding both words counts as the minimum; a MAXWPM
        // line before any MINWPM line leaves the minimum empty.
        if (containsText(line, "MINWPM")) {
            minimum = valueBetweenEquals(line);
        } else if (containsText(line, "MAXWPM")) {
            maximum = valueBetweenEquals(line);
            // Stopping here ignores any later MINWPM or MAXWPM lines.
            break;
        }
    }
    return "Pool date: " + formatDateHourMinute(modified) + "  WPM:(" + minimum + "-" + maximum +
           ") FW:" + std::to_string(farnsworthPercent);
}

std::optional<TimePoint> fileModificationTime(const fs::path& file)
{
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    // file_clock is converted to the system clock, then cast to TimePoint's resolution.
    return std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written));
}

std::string poolStatusText(const fs::path& poolFile, int farnsworthPercent, const Clock& clock)
{
    const auto lines = readTextLines(poolFile);
    const auto modified = fileModificationTime(poolFile);
    if (!lines || !modified)
        return std::string(kNoPoolStatus);
    return poolStatusText(*lines, clock.toLocal(*modified), farnsworthPercent);
}

bool poolIsStale(const std::filesystem::path& poolFile, const Clock& clock)
{
    const auto built = fileModificationTime(poolFile);
    // Exactly 600 seconds is still fresh; an unreadable time counts as stale.
    return !built || clock.now() - *built > std::chrono::seconds(600);
}

}  // namespace tarvex
