#pragma once
// Reads back what a pool file says about itself: the declared size the session checks, the
// seven lines of the pool information window and the pool text of the main window's status bar.
// Every call reads the file afresh. Main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"

namespace tarvex {

inline constexpr std::string_view kNoPoolStatus = "Pool: None defined";

// The SIZE value of the header as a number (its leading digits); 0 when the file is missing.
int poolSize(const std::filesystem::path& poolFile);

// "Date: ", "Size: ", "Bandwidth: ", "MinVolume: ", "MaxVolume: ", "MinSpeed: ", "MaxSpeed: ",
// each followed by its header value; no lines when the file is missing.
std::vector<std::string> poolInfoLines(const std::filesystem::path& poolFile);

// "Pool date: " + the time "yyyy-mm-dd hhnn" + two blanks + "WPM:(" + minimum + "-" + maximum
// + ") FW:" + the Farnsworth percentage. The speeds come from scanning the lines in order: a
// line containing "MINWPM" gives the minimum; otherwise a line containing "MAXWPM" gives the
// maximum and ends the scan.
std::string poolStatusText(const std::vector<std::string>& poolLines, const CivilTime& modified,
                           int farnsworthPercent);

// The status text of a pool file, dated by its modification time in local time; "Pool: None
// defined" when the file is missing.
std::string poolStatusText(const std::filesystem::path& poolFile, int farnsworthPercent, const Clock& clock);

// A pool that is missing or was built more than 600 seconds ago: the first activation of the main
// window rebuilds it.
bool poolIsStale(const std::filesystem::path& poolFile, const Clock& clock);

// The modification time of a file, nothing when it cannot be read.
std::optional<TimePoint> fileModificationTime(const std::filesystem::path& file);

}  // namespace tarvex
