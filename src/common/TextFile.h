#pragma once
// The one reader and the one whole-file writer for text lines. Every file of the system is a list
// of lines: read with any of CR LF, LF or CR line ends and a UTF-8 or UTF-16 byte-order mark;
// written with CR LF. Whole-file writes go to a temporary file in the target's folder and are
// renamed over the target only once complete, so a crash or a full disk leaves the old file.
// Stateless; callable from any thread (two writers of the same file are not coordinated).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Calls `onLine` with each line of decoded text in turn, as a view into `text`. A final line end
// does not start a further (empty) line.
template <typename OnLine>
void forEachTextLine(std::string_view text, OnLine&& onLine)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        onLine(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        onLine(text.substr(start));
}

// Splits decoded text into lines, as `forEachTextLine` walks them.
std::vector<std::string> splitTextLines(std::string_view text);

// Removes a byte-order mark; UTF-16 text (either byte order) is converted to UTF-8.
std::string decodeText(std::string_view bytes);

// The file's lines, or nothing when it does not exist or cannot be read.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& file);

// The file's decoded text whole, in one buffer, or nothing when it does not exist or cannot be
// read: for a large file walked once with `forEachTextLine`, where a string per line would cost
// more than the reading itself. The same lines as `readTextLines`.
std::optional<std::string> readDecodedText(const std::filesystem::path& file);

// The file's lines; a missing or unreadable file reads as empty.
std::vector<std::string> readLinesOrEmpty(const std::filesystem::path& file);

// Writes all lines with CR LF; the target is replaced only once the new content is complete.
bool writeLinesAtomically(const std::filesystem::path& target, const std::vector<std::string>& lines,
                          std::string* error = nullptr);

// Writes raw bytes the same way.
bool writeBytesAtomically(const std::filesystem::path& target, std::string_view bytes,
                          std::string* error = nullptr);

// Appends bytes at the end of a file, creating it when missing; never rewrites what is already
// there. On any failure the file is cut back to its old length, so a half-written record never
// stays behind.
bool appendBytes(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);

// Appends lines (each followed by CR LF) the same way.
bool appendLines(const std::filesystem::path& target, const std::vector<std::string>& lines,
                 std::string* error = nullptr);

// Copies a file over another; a failed copy leaves the target as it was.
bool copyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string* error = nullptr);

// True when the path names an existing regular file (or a link to one).
bool fileExists(const std::filesystem::path& file);

}  // namespace tarvex
