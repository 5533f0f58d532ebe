/*
 * Builds the text frames sent to the device and the level numbers that go in them. Each builder
 * returns a fresh string. The capped frames go one of two ways: fieldFrame and messageFrame cut
 * piece by piece with appendLimited, so their opening "<", letter and "," always remain, while the
 * caller frame is passed whole to cutTo.
 */
#include "device/Frames.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/Text.h"

namespace tarvex {

namespace {

// Appends as much of the piece as still fits below the limit.
void appendLimited(std::string& frame, std::string_view piece, std::size_t limit)
{
    // At or past the limit nothing is added; otherwise a prefix: frame "<Z," with limit 5 and
    // piece "123" gains "12".
    if (frame.size() < limit)
        frame.append(piece.substr(0, limit - frame.size()));
}

std::string fieldFrame(char letter, std::string_view field, std::size_t limit)
{
    std::string frame{'<', letter, ','};
    appendLimited(frame, field, limit);
    appendLimited(frame, ",>", limit);
    return frame;
}

}  // namespace

int messageLevel(int percent)
{
    const double product = percent * 2.55;  // rounded to double before flooring: 20 % gives 51
    return static_cast<int>(std::floor(product));
}

int callerLevel(int volumePercent)
{
    const double product = volumePercent * 2.55;
    // The halving comes after the product: 100 % gives just under 255, halved and floored to 127.
    return static_cast<int>(std::floor(product / 2));
}

int calibrationLevel(int percent)
{
    const int half = percent / 2;  // toward zero: 99 % calibrates at 49, giving 124
    const double product = half * 2.55;
    return static_cast<int>(std::floor(product));
}

std::string messageFrame(std::string_view text, int pitch, int speed, int level)
{
    std::string frame = "<M,";
    // Pieces go in order and each may be cut. A 118-character text fills the 120 with 117 of its
    // characters after "<M,", so pitch, speed, level and ">" are all dropped.
    for (const std::string& piece : {std::string(text), "," + std::to_string(pitch), "," + std::to_string(speed),
                                     "," + std::to_string(level), std::string(",>")})
        appendLimited(frame, piece, kMessageFrameLimit);
    return frame;
}

std::string callerFrame(std::string_view call, const CallerExchange& exchange, int pitch, int speed, int level,
                        std::size_t limit)
{
    std::string frame = "<D," + std::string(call) + "," + exchange.x1 + "," + exchange.x2 + "," + exchange.x3 + "," +
                        exchange.x4 + "," + std::to_string(pitch) + "," + std::to_string(speed) + "," +
                        std::to_string(level) + ",>";
    // The fields go in unchanged, so an unused exchange position's blank shows as ", ,".
    return cutTo(frame, limit);
}

std::string contestFrame(std::string_view upperName)
{
    // The cut leaves "<I," plus at most 97 characters. A 97-character name loses all of ",>" and a
    // 96-character one loses the ">".
    return toUpper(fieldFrame('I', upperName, kContestFrameLimit));
}

std::string exchangeSentFrame(std::string_view typedCall)
{
    return "<X," + std::string(typedCall) + ",>";
}

std::string farnsworthFrame(int percent)
{
    constexpr std::array<int, 11> kSteps{100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50};
    const bool known = std::find(kSteps.begin(), kSteps.end(), percent) != kSteps.end();
    return "<G," + std::to_string(known ? percent : 100) + ",>";
}

std::string keyerFrame(std::string_view keyingMode, std::string_view paddlePolarity)
{
    // Matching is exact and case-sensitive, so "dual_iambic_a" gives S.
    const char mode = keyingMode == "DUAL_IAMBIC_A" ? 'A' : keyingMode == "DUAL_IAMBIC_B" ? 'B' : 'S';
    const char polarity = paddlePolarity == "REVERSE" ? 'R' : 'N';
    return std::string{'<', 'E', ',', mode, ',', polarity, ',', '>'};
}

std::string masterVolumeFrame(int level)
{
    // The digits of an int never come near 120 characters, so V and Z frames are never cut.
    return fieldFrame('Z', std::to_string(level), kVolumeFrameLimit);
}

std::string calibrationVolumeFrame(int level)
{
    return fieldFrame('V', std::to_string(level), kVolumeFrameLimit);
}

std::string calibrationMessageFrame(int level)
{
    return "<M,VVV,500,20," + std::to_string(level) + ",>";
}

std::string checkContestMessageFrame()
{
    return "<M, ,500,20,100,>";
}

std::string requestFrame(Request request)
{
    // The enum's character is the command letter: Request::Check gives "<K,>".
    return std::string{'<', static_cast<char>(request), ',', '>'};
}

std::string haltFrame() { return "<H,>"; }
std::string showContestFrame() { return "<T,>"; }
std::string sessionOpenFrame() { return "<O,>"; }
std::string sessionCloseFrame() { return "<B,>"; }

}  // namespace tarvex
