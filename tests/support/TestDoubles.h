#pragma once
// Scriptable stand-ins for the core's seams: a prompter that records every box and answers from a
// script, a fixed clock, a sleeper that records pauses, a random source that replays numbers, and
// a frame sink that records frames. Plus a scratch folder that removes itself.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/FrameSink.h"
#include "common/Prompter.h"
#include "common/Random.h"
#include "common/Sleeper.h"

namespace tarvex::testing {

struct PromptRecord {
    PromptKind kind;
    std::string text;
    PromptButtons buttons;
};

class ScriptedPrompter : public Prompter {
public:
    PromptAnswer ask(PromptKind kind, const std::string& text, PromptButtons buttons) override;
    std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override;

    // Answers given in order; when the script is empty a box answers Ok (or Yes), a file dialog
    // is cancelled.
    std::deque<PromptAnswer> answers;
    std::deque<std::optional<std::filesystem::path>> files;

    std::vector<PromptRecord> boxes;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;

    std::vector<std::string> texts() const;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(const CivilTime& utc = CivilTime{2024, 5, 1, 18, 30, 0, 0}, int localOffsetMinutes = 0);
    TimePoint now() const override { return m_now; }
    CivilTime toLocal(TimePoint instant) const override;

    void set(const CivilTime& utc);
    void advance(std::chrono::milliseconds step) { m_now += step; }

private:
    TimePoint m_now;
    int m_localOffsetMinutes;
};

// Records pauses; optionally moves a fake clock forward by each pause.
class RecordingSleeper : public Sleeper {
public:
    explicit RecordingSleeper(FakeClock* clock = nullptr) : m_clock(clock) {}
    void sleepFor(std::chrono::milliseconds pause) override;
    std::vector<std::chrono::milliseconds> pauses;

private:
    FakeClock* m_clock;
};

// Replays the given numbers in a loop; records seeds.
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> numbers = {0}) : m_numbers(std::move(numbers)) {}
    void seed(std::uint64_t value) override { seeds.push_back(value); }
    std::uint32_t next() override;
    std::vector<std::uint64_t> seeds;

private:
    std::vector<std::uint32_t> m_numbers;
    std::size_t m_next = 0;
};

class RecordingFrameSink : public FrameSink {
public:
    void sendFrame(const std::string& frame) override { frames.push_back(frame); }
    bool linkExists() const override { return connected; }
    bool connected = true;
    std::vector<std::string> frames;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes raw bytes to a file (for fixtures with exact line ends).
void writeRaw(const std::filesystem::path& file, const std::string& bytes);
std::string readRaw(const std::filesystem::path& file);

// The folder of the shipped data in the source tree.
std::filesystem::path sourceDataFolder();

}  // namespace tarvex::testing
