// What a pool file says about itself: declared size, information lines, status text.

#include <gtest/gtest.h>

#include "common/TextFile.h"
#include "pools/PoolFile.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The header says SIZE=100, but the file holds only one caller line after its eight header lines.
const Lines kCwtPool{"DATE=2024-05-01 1830", "SOURCE=CWT-CallHistory-From-W0DATA-1852.txt",
                     "SIZE=100", "BANDWIDTH=200", "MINVOL=50", "MAXVOL=75", "MINWPM=24", "MAXWPM=32",
                     "<D,N0CALL,PAT,777, , ,-35,22,70,>"};

class PoolFileTest : public ::testing::Test {
protected:
    fs::path write(const Lines& lines)
    {
        EXPECT_TRUE(writeLinesAtomically(m_file, lines));
        return m_file;
    }
    testing::TempDir m_dir;
    fs::path m_file = m_dir / "CallerPool-CWT.csv";
};

TEST_F(PoolFileTest, SizeIsTheDeclaredSizeNotTheLinesWritten)
{
    // The declared SIZE is what counts, and the key matches in any case. A non-numeric or absent
    // value, or a missing file, gives 0.
    EXPECT_EQ(poolSize(write(kCwtPool)), 100);
    EXPECT_EQ(poolSize(write({"DATE=x", "size=59"})), 59);
    EXPECT_EQ(poolSize(write({"DATE=x", "SIZE=abc"})), 0);
    EXPECT_EQ(poolSize(write({"DATE=x"})), 0);
    EXPECT_EQ(poolSize(m_dir / "missing.csv"), 0);
}

TEST_F(PoolFileTest, InformationIsSevenLinesWithoutTheSource)
{
    // SOURCE is left out; the remaining keys are relabelled and keep their file order.
    EXPECT_EQ(poolInfoLines(write(kCwtPool)),
              (Lines{"Date: 2024-05-01 1830", "Size: 100", "Bandwidth: 200", "MinVolume: 50", "MaxVolume: 75",
                     "MinSpeed: 24", "MaxSpeed: 32"}));
    EXPECT_TRUE(poolInfoLines(m_dir / "missing.csv").empty());
}

TEST_F(PoolFileTest, StatusTextJoinsDateSpeedsAndFarnsworth)
{
    // The date comes from the time argument, not from the DATE line; the last number is the
    // Farnsworth value, printed as FW.
    EXPECT_EQ(poolStatusText(kCwtPool, CivilTime{2024, 5, 1, 18, 30}, 100),
              "Pool date: 2024-05-01 1830  WPM:(24-32) FW:100");
}

TEST_F(PoolFileTest, StatusScanStopsAtTheFirstMaximum)
{
    // A maximum before any minimum ends the scan with the minimum still empty.
    EXPECT_EQ(poolStatusText(Lines{"MAXWPM=40", "MINWPM=34"}, CivilTime{2024, 1, 2, 3, 4}, 80),
              "Pool date: 2024-01-02 0304  WPM:(-40) FW:80");
    // The value ends at a further "=".
    EXPECT_EQ(poolStatusText(Lines{"MINWPM=34=x", "MAXWPM=40"}, CivilTime{2024, 1, 2, 3, 4}, 80),
              "Pool date: 2024-01-02 0304  WPM:(34-40) FW:80");
    // With no lines, both speeds are empty and only the dash remains.
    EXPECT_EQ(poolStatusText(Lines{}, CivilTime{2024, 1, 2, 3, 4}, 50), "Pool date: 2024-01-02 0304  WPM:(-) FW:50");
}

TEST_F(PoolFileTest, StatusOfAFileIsDatedByItsModificationTimeInLocalTime)
{
    write(kCwtPool);
    // The file is stamped 16:30:42 UTC. With the fake clock's 120, it is shown as 18:30, and the
    // seconds are dropped.
    const TimePoint written = fromUtcCivil(CivilTime{2024, 5, 1, 16, 30, 42});
    fs::last_write_time(m_file, std::chrono::file_clock::from_sys(written));
    const testing::FakeClock clock(CivilTime{2025, 1, 1, 0, 0, 0}, 120);
    EXPECT_EQ(poolStatusText(m_file, 100, clock), "Pool date: 2024-05-01 1830  WPM:(24-32) FW:100");
    // A missing pool file gives the fixed "None defined" text.
    EXPECT_EQ(poolStatusText(m_dir / "missing.csv", 100, clock), "Pool: None defined");
}

TEST_F(PoolFileTest, APoolIsStaleWhenMissingOrBuiltMoreThanTenMinutesAgo)
{
    write(kCwtPool);
    // The pool is built at 18:00. It is still fresh at 18:05 and at exactly 18:10, and stale at
    // 18:11; a missing file is always stale.
    const TimePoint built = fromUtcCivil(CivilTime{2024, 5, 1, 18, 0, 0});
    fs::last_write_time(m_file, std::chrono::file_clock::from_sys(built));
    EXPECT_FALSE(poolIsStale(m_file, testing::FakeClock(CivilTime{2024, 5, 1, 18, 5, 0})));
    EXPECT_FALSE(poolIsStale(m_file, testing::FakeClock(CivilTime{2024, 5, 1, 18, 10, 0}))) << "600 s exactly";
    EXPECT_TRUE(poolIsStale(m_file, testing::FakeClock(CivilTime{2024, 5, 1, 18, 11, 0})));
    EXPECT_TRUE(poolIsStale(m_dir / "missing.csv", testing::FakeClock(CivilTime{2024, 5, 1, 18, 5, 0})));
}

}  // namespace
}  // namespace tarvex
