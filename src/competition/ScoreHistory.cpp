#include "competition/ScoreHistory.h"

#include <limits>

#include "common/Text.h"
#include "common/TextFile.h"
#include "competition/HistoryRecords.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Creates the file empty when nothing is there; never truncates an existing one.
bool createEmptyIfMissing(const fs::path& file, std::string* error)
{
    std::error_code ec;
    if (fs::exists(file, ec))
        return true;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    return appendBytes(file, {}, error);
}

}  // namespace

std::uint32_t nextIndexAfter(const std::vector<std::string>& lines)
{
    // A blank last line is never written; one left by hand-editing (or a crash between the line
    // break and the Index) must not restart the numbering, so the last line that holds anything
    // counts.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string text = trim(*line);
        if (text.empty())
            continue;
        unsigned long long last = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                break;
            last = last * 10 + static_cast<unsigned>(c - '0');
            if (last >= std::numeric_limits<std::uint32_t>::max())
                return std::numeric_limits<std::uint32_t>::max();  // the counter cannot go further
        }
        return static_cast<std::uint32_t>(last + 1);
    }
    return 1;
}

bool ScoreHistory::OpenHistoryFile(const WorkspacePaths& paths, ContestId contest, int version, std::string* error)
{
    return OpenHistoryFile(contest, scoreHistoryPath(paths, contest, version), error);
}

bool ScoreHistory::OpenHistoryFile(ContestId contest, const fs::path& file, std::string* error)
{
    m_contest = contest;
    m_path = file;
    m_nextIndex = 1;
    if (!createEmptyIfMissing(file, error))
        return false;
    const auto lines = readTextLines(file);
    if (!lines) {
        setError(error, "Cannot read " + file.string());
        return false;
    }
    m_nextIndex = nextIndexAfter(*lines);
    return true;
}

void ScoreHistory::BuildHistoryRecord(const SessionResult& result)
{
    m_pending = tarvex::BuildHistoryRecord(result);
    m_pendingContest = result.contest;
}

const std::string& ScoreHistory::pendingRecord() const
{
    static const std::string none;
    return m_pending ? *m_pending : none;
}

bool ScoreHistory::AppendHistoryRecord(const fs::path& reportPath, std::string* error)
{
    if (!m_pending) {
        setError(error, "No history record has been built for this session");
        return false;
    }
    if (m_pendingContest != m_contest) {
        // The figures of one contest in another contest's file would be read back as garbage.
        setError(error, "The session's contest " + contestInfo(m_pendingContest).canonicalName +
                            " is not the contest of the history file " + m_path.string());
        return false;
    }
    if (m_path.empty()) {
        setError(error, "No history file is open");
        return false;
    }
    // The Report File is the last field, so its commas are kept (readers take the rest of the
    // line); a line break in it would split the record.
    const std::string record =
        std::to_string(m_nextIndex) + "," + *m_pending + "," + lineSafeText(reportPath.string(), true);
    std::error_code ec;
    if (m_path.has_parent_path())
        fs::create_directories(m_path.parent_path(), ec);
    // The line break goes first: a history file starts with an empty line and never ends with one.
    if (!appendBytes(m_path, "\r\n" + record, error))
        return false;
    if (m_nextIndex < std::numeric_limits<std::uint32_t>::max())
        ++m_nextIndex;
    m_pending.reset();
    return true;
}

}  // namespace tarvex
