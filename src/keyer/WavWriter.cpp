/*
 * Records 16-bit mono PCM as a WAV file. open creates a temporary file named from the target and
 * the process id, then writes a header with a data size of 0. write appends samples little-endian
 * in blocks. close rewrites the header with the real size, then renames the temporary over the
 * target, or removes it on failure. After a failed or over-long write, write refuses every later
 * block; the destructor calls close, so an open recording is still put in place.
 */
#include "keyer/WavWriter.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace tarvex {

namespace {

constexpr std::size_t kHeaderSize = 44;
// A RIFF chunk counts 32 bits: the data may not grow past this.
constexpr std::uint64_t kMostDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderSize;

// WAV numbers are little-endian: low byte first.
void put16(char* at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xff);
    at[1] = static_cast<char>(value >> 8);
}

void put32(char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::array<char, kHeaderSize> header(int sampleRate, std::uint32_t dataBytes)
{
    std::array<char, kHeaderSize> bytes{};
    char* h = bytes.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: with no data it is 36.
    put32(h + 4, dataBytes + kHeaderSize - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);  // PCM format chunk
    put16(h + 20, 1);   // PCM
    put16(h + 22, 1);   // mono
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    // Byte rate: two bytes per mono sample, so 48000 Hz gives 96000.
    put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(h + 32, 2);   // bytes per frame
    put16(h + 34, 16);  // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
    return bytes;
}

}  // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::filesystem::path& target, int sampleRate, std::string* error)
{
    close();
    m_target = target;
    // The process id keeps two processes recording to one target from sharing a temporary.
    m_temporary = target.string() + ".recording-" + std::to_string(::getpid());
    m_sampleRate = sampleRate;
    m_samples = 0;
    m_failed = false;
    m_full = false;
    m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
    if (!m_stream) {
        if (error)
            *error = "Cannot write " + m_temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    // This header reserves 44 bytes; close overwrites it with the real sizes.
    const auto bytes = header(sampleRate, 0);
    m_stream.write(bytes.data(), bytes.size());
    return static_cast<bool>(m_stream);
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count)
{
    if (!m_stream.is_open() || m_failed || m_full)
        return false;
    // The check covers the whole block: a block that would pass the limit is not written at all,
    // and m_full refuses later blocks too.
    if ((m_samples + count) * 2 > kMostDataBytes) {
        m_full = true;  // keep what fits: the header could not describe more
        return false;
    }
    std::array<char, 2 * 1024> buffer;
    for (std::size_t done = 0; done < count;) {
        const std::size_t piece = std::min<std::size_t>(count - done, buffer.size() / 2);
        for (std::size_t i = 0; i < piece; ++i)
            put16(buffer.data() + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        m_stream.write(buffer.data(), static_cast<std::streamsize>(2 * piece));
        done += piece;
    }
    m_samples += count;
    if (!m_stream)
        m_failed = true;
    return !m_failed;
}

bool WavWriter::close(std::string* error)
{
    // Closing twice, or without an open recording, succeeds without doing anything.
    if (!m_stream.is_open())
        return true;
    // The limit checked in write keeps this byte count within 32 bits.
    const auto bytes = header(m_sampleRate, static_cast<std::uint32_t>(m_samples * 2));
    m_stream.seekp(0);
    m_stream.write(bytes.data(), bytes.size());
    m_stream.flush();
    const bool written = static_cast<bool>(m_stream);
    m_stream.close();
    std::error_code ec;
    // After a failed write, the target is left untouched.
    if (!written || m_failed) {
        if (error)
            *error = "Cannot write " + m_temporary.string() + ": " + std::strerror(errno);
        std::filesystem::remove(m_temporary, ec);
        return false;
    }
    // The rename replaces any existing file at the target.
    std::filesystem::rename(m_temporary, m_target, ec);
    if (ec) {
        if (error)
            *error = "Cannot put " + m_target.string() + " in place: " + ec.message();
        std::filesystem::remove(m_temporary, ec);
        return false;
    }
    return true;
}

}  // namespace tarvex
