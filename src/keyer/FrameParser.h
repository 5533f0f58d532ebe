#pragma once
// Turns the bytes arriving on the device's line into frames. A frame is recognised by its "<" and
// ">" alone (the program writes no terminator); whatever lies between frames (the lone carriage
// return written after opening, line noise) is skipped, and a frame split across reads is put back
// together. A "<" always starts a new frame, so a frame that was cut short (an M frame cut at 120
// characters has no ">") can never swallow the frame after it: the cut frame is handed on as
// `Cut`, and so is an open frame when the line goes quiet (`closeOpenFrame`). One thread at a time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

enum class FrameShape {
    Complete,   // "<", a letter, ",", fields each ended by ",", then ">"
    Cut,        // started well but ended without ">": by the next "<", by quiet, or by length
    Malformed,  // anything else between "<" and ">"
};

struct DeviceFrame {
    FrameShape shape = FrameShape::Malformed;
    char command = 0;                 // the letter; 0 when the frame does not start with one
    std::vector<std::string> fields;  // of a cut frame: the last one may be incomplete
    std::string text;                 // as received, from "<" to ">" or to where it was cut
};

// No frame the program writes is longer: its link writes at most 124 bytes per frame.
inline constexpr std::size_t kLongestFrame = 124;

class FrameParser {
public:
    // The frames that the bytes complete, in order.
    std::vector<DeviceFrame> feed(std::string_view bytes);
    // The line went quiet or ended: the open frame, if any, is handed on as cut.
    std::optional<DeviceFrame> closeOpenFrame();
    bool frameOpen() const { return m_open; }

private:
    std::string m_frame;  // the open frame, from its "<"
    bool m_open = false;
};

// Reads the shape, command and fields of a frame text ("<" ... with or without ">").
DeviceFrame classifyFrame(std::string_view text, bool terminated);

}  // namespace tarvex
