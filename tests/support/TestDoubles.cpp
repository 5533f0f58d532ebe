/*
 * Implements the scriptable seams: every prompter call is recorded before an answer or path is
 * taken from the front of its queue, the fake clock moves only through set, advance or a sleeper
 * holding it, and the random source cycles its numbers.
 */
#include "support/TestDoubles.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tarvex::testing {

PromptAnswer ScriptedPrompter::ask(PromptKind kind, const std::string& text, PromptButtons buttons)
{
    boxes.push_back({kind, text, buttons});
    if (!answers.empty()) {
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no scripted answer, Yes/No boxes answer Yes and all others Ok.
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                    : PromptAnswer::Ok;
}

std::optional<std::filesystem::path> ScriptedPrompter::openFile(const FileDialogRequest& request)
{
    openRequests.push_back(request);
    // Open and save dialogs share one files queue, so the script must list paths in the order the
    // dialogs appear; a scripted nullopt also cancels.
    if (files.empty())
        return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
}

std::optional<std::filesystem::path> ScriptedPrompter::saveFile(const FileDialogRequest& request)
{
    saveRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
}

std::vector<std::string> ScriptedPrompter::texts() const
{
    std::vector<std::string> result;
    for (const auto& box : boxes)
        result.push_back(box.text);
    return result;
}

FakeClock::FakeClock(const CivilTime& utc, int localOffsetMinutes)
    : m_now(fromUtcCivil(utc)), m_localOffsetMinutes(localOffsetMinutes)
{
}

CivilTime FakeClock::toLocal(TimePoint instant) const
{
    // Adds the offset before converting, so 18:30 UTC with an offset of 120 reads 20:30.
    return utcCivil(instant + std::chrono::minutes(m_localOffsetMinutes));
}

void FakeClock::set(const CivilTime& utc)
{
    m_now = fromUtcCivil(utc);
}

void RecordingSleeper::sleepFor(std::chrono::milliseconds pause)
{
    pauses.push_back(pause);
    // Without a clock, pauses are only recorded and time stands still.
    if (m_clock)
        m_clock->advance(pause);
}

std::uint32_t ScriptedRandom::next()
{
    // Wraps with the modulo: numbers {5, 9} give 5, 9, 5, 9, ...
    const std::uint32_t value = m_numbers[m_next % m_numbers.size()];
    ++m_next;
    return value;
}

TempDir::TempDir()
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("tarvex-test-" + std::to_string(entropy()));
        // create_directory returns false if the name already exists, so a clash just tries another
        // name; after 100 clashes construction throws.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Restores owner permissions first so remove_all can enter folders a test made read-only; the
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

void writeRaw(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readRaw(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::filesystem::path sourceDataFolder()
{
    return std::filesystem::path(TARVEX_SOURCE_DIR) / "data";
}

}  // namespace tarvex::testing
