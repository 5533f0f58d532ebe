/*
 * Reads whole files into memory, strips a byte-order mark, converts UTF-16 to UTF-8 and cuts the
 * text into lines. Whole-file writes go to a new temporary file beside the target, are flushed
 * with fsync and renamed over the target. Appends note the file's length first and cut back to it
 * if writing fails. Each write reports failure through its bool result and, when given a string, a
 * message naming the file and the system's error text.
 */
#include "common/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Callers may pass a null error pointer; the message is then dropped.
void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string systemError(const std::string& what, const fs::path& file)
{
    // Reads errno, so it must be called straight after the failing call, before close or unlink
    // can change errno.
    return what + " " + file.string() + ": " + std::strerror(errno);
}

// Standard UTF-8 encoding: U+00E9 becomes 0xC3 0xA9, because 0xE9 >> 6 is 3 and 0xE9 & 0x3F is
// 0x29.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unitAt = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // Stepping by two ignores a lone trailing byte of an odd-length text.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unitAt(i);
        // A high surrogate followed by a low one joins into one code point: D83D then DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; otherwise the unit is encoded on its own.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, cp);
    }
    return out;
}

// decodeText for bytes the caller gives up: plain UTF-8 keeps its buffer.
std::string decodeOwnedText(std::string bytes)
{
    const std::string_view view = bytes;
    // Erasing the three-byte UTF-8 mark in place reuses the buffer instead of copying it.
    if (view.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        return bytes;
    }
    // FF FE marks little-endian UTF-16 and FE FF big-endian; text without a mark is returned as
    // UTF-8, unchanged.
    if (view.starts_with("\xFF\xFE"))
        return utf16ToUtf8(view.substr(2), false);
    if (view.starts_with("\xFE\xFF"))
        return utf16ToUtf8(view.substr(2), true);
    return bytes;
}

// Writes to a unique temporary file beside the target, syncs it and renames it over the target.
bool replaceFile(const fs::path& target, std::string_view bytes, std::string* error)
{
    // The temporary file sits in the target's own folder so that the rename stays within one file
    // system, where it replaces the target in one step.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device entropy;
    const fs::path temporary =
        folder / ("." + target.filename().string() + ".tmp" + std::to_string(entropy() % 1000000));
    // O_EXCL makes creation fail rather than reuse a file that already has this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, systemError("Cannot create", temporary));
        return false;
    }
    std::size_t written = 0;
    // write may store fewer bytes than asked or be interrupted, so the loop continues from where
    // it stopped and retries on EINTR.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setError(error, systemError("Cannot write", temporary));
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Calling fsync before the rename puts the new content on disk before the target's name points
    // at it.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        setError(error, systemError("Cannot write", temporary));
        ::unlink(temporary.c_str());
        return false;
    }
    // On each failure path the temporary file is unlinked and the target keeps its old content.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        setError(error, systemError("Cannot replace", target));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Each line gets CR LF, the last one included: {"a", "bc"} becomes the 7 bytes "a\r\nbc\r\n", and
// an empty list gives empty text.
std::string joinWithCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::vector<std::string> splitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    forEachTextLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string decodeText(std::string_view bytes)
{
    return decodeOwnedText(std::string(bytes));
}

std::optional<std::vector<std::string>> readTextLines(const fs::path& file)
{
    const auto text = readDecodedText(file);
    if (!text)
        return std::nullopt;
    return splitTextLines(*text);
}

std::optional<std::string> readDecodedText(const fs::path& file)
{
    std::error_code ec;
    // The error_code form never throws; a directory and a missing path both read as nothing.
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return decodeOwnedText(std::move(content).str());
}

std::vector<std::string> readLinesOrEmpty(const fs::path& file)
{
    return readTextLines(file).value_or(std::vector<std::string>{});
}

bool writeLinesAtomically(const fs::path& target, const std::vector<std::string>& lines, std::string* error)
{
    return replaceFile(target, joinWithCrLf(lines), error);
}

bool writeBytesAtomically(const fs::path& target, std::string_view bytes, std::string* error)
{
    return replaceFile(target, bytes, error);
}

bool appendBytes(const fs::path& target, std::string_view bytes, std::string* error)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, systemError("Cannot open", target));
        return false;
    }
    // The length before writing is the point the file is cut back to should any write fail.
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        setError(error, systemError("Cannot read the size of", target));
        ::close(fd);
        return false;
    }
    const auto fail = [&] {
        // The message is set first, while errno still holds the failing call's error.
        setError(error, systemError("Cannot write", target));
        // Cut away whatever part of the new bytes did reach the file.
        if (::ftruncate(fd, before.st_size) == 0)
            ::fsync(fd);
        ::close(fd);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail();
    if (::close(fd) != 0) {
        setError(error, systemError("Cannot write", target));
        return false;
    }
    return true;
}

bool appendLines(const fs::path& target, const std::vector<std::string>& lines, std::string* error)
{
    return appendBytes(target, joinWithCrLf(lines), error);
}

bool copyFileReplacing(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        setError(error, "Cannot read " + from.string() + ": no such file");
        return false;
    }
    std::ifstream in(from, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        setError(error, systemError("Cannot read", from));
        return false;
    }
    // The source is read whole into memory and written through replaceFile, so the target is
    // replaced only once the copy is complete.
    return replaceFile(to, content.str(), error);
}

bool fileExists(const fs::path& file)
{
    std::error_code ec;
    // is_regular_file follows links, so a link to a regular file counts; any error reads as false.
    return fs::is_regular_file(file, ec);
}

}  // namespace tarvex
