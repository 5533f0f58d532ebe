#include "keyer/FrameParser.h"

namespace tarvex {

namespace {

std::vector<std::string> splitAtCommas(std::string_view text)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', from)) {
        pieces.emplace_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

}  // namespace

DeviceFrame classifyFrame(std::string_view text, bool terminated)
{
    DeviceFrame frame;
    frame.text = std::string(text);
    std::string_view body = text.substr(1);
    if (terminated && !body.empty() && body.back() == '>')
        body.remove_suffix(1);
    if (body.size() < 2 || body[0] < 'A' || body[0] > 'Z' || body[1] != ',')
        return frame;  // malformed: no command letter and comma
    frame.command = body[0];
    const std::string_view fieldText = body.substr(2);
    if (!fieldText.empty()) {
        frame.fields = splitAtCommas(fieldText);
        // Every field is followed by a comma, so a complete frame's last piece is empty.
        if (terminated) {
            if (!frame.fields.back().empty()) {
                frame.shape = FrameShape::Malformed;
                return frame;
            }
            frame.fields.pop_back();
        }
    }
    frame.shape = terminated ? FrameShape::Complete : FrameShape::Cut;
    return frame;
}

std::vector<DeviceFrame> FrameParser::feed(std::string_view bytes)
{
    std::vector<DeviceFrame> frames;
    for (const char byte : bytes) {
        if (byte == '<') {
            if (auto cut = closeOpenFrame())
                frames.push_back(std::move(*cut));
            m_frame.assign(1, byte);
            m_open = true;
            continue;
        }
        if (!m_open)
            continue;  // between frames: the lone carriage return, noise
        m_frame.push_back(byte);
        if (byte == '>') {
            frames.push_back(classifyFrame(m_frame, true));
            m_frame.clear();
            m_open = false;
        } else if (m_frame.size() >= kLongestFrame) {
            // Longer than any frame the program writes: hand it on and wait for the next "<".
            if (auto cut = closeOpenFrame())
                frames.push_back(std::move(*cut));
        }
    }
    return frames;
}

std::optional<DeviceFrame> FrameParser::closeOpenFrame()
{
    if (!m_open)
        return std::nullopt;
    DeviceFrame frame = classifyFrame(m_frame, false);
    m_frame.clear();
    m_open = false;
    return frame;
}

}  // namespace tarvex
