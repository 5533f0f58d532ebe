/*
 * Emulates the keyer device. Bytes from the line are cut into frames by the parser; each frame is
 * acted on by handleFrame and then reported to the frame observer with whether it was acted on.
 * Texts to key are queued as pending transmissions for two voices, the operator's sidetone and the
 * caller. render is the clock: it advances a sample position, starts each queued transmission when
 * its start falls due, mixes both voices into the output and applies the master gain. The caller
 * never starts while sidetone is queued; it starts a reaction delay after the later of its arrival
 * and both voices' ends.
 */
#include "keyer/KeyerDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/Text.h"

namespace tarvex {

namespace {

// Earlier than anything: a voice that never sounded ended "long ago".
constexpr std::int64_t kLongAgo = -(std::int64_t{1} << 40);

constexpr int kLowestPitch = 100;
constexpr int kHighestPitch = 4000;
constexpr int kSlowestWpm = 5;
constexpr int kFastestWpm = 99;
constexpr int kLowestFarnsworth = 10;
constexpr int kLoudestLevel = 255;
constexpr int kLoudestMaster = 127;  // the calibration level of 100 %

// Values outside int give nullopt, as a non-number does, so the cast below cannot wrap.
std::optional<int> numberField(const std::string& field)
{
    const auto value = parseInteger(field);
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Joins fields from up to, but not including, to, with commas, undoing the parser's split:
// {"HELLO","WORLD"} gives "HELLO,WORLD", and from == to gives an empty string.
std::string joinFields(const std::vector<std::string>& fields, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            text.push_back(',');  // a comma inside a text arrives as one more field
        text += fields[i];
    }
    return text;
}

// An empty text counts as digits.
bool isDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The letters of the request frames; handleFrame casts these letters straight to Request.
bool isRequestLetter(char letter)
{
    return std::string_view("CANLRFQWPK").find(letter) != std::string_view::npos;
}

}  // namespace

double amplitudeOfLevel(int level)
{
    // Levels 0..255 map linearly onto amplitudes 0..0.5: 255 gives 0.5 and 51 gives 0.1.
    return std::clamp(level, 0, kLoudestLevel) / static_cast<double>(kLoudestLevel) * 0.5;
}

double masterGainOfLevel(int masterLevel)
{
    // 127 gives gain 1 and 0 gives silence; anything above 127 is clamped to 1, so the master
    // level never amplifies.
    return std::clamp(masterLevel, 0, kLoudestMaster) / static_cast<double>(kLoudestMaster);
}

KeyerDevice::KeyerDevice(KeyerOptions options)
    : m_options(options),
      m_sidetone(options.sampleRate, samplesOf(options.edgeSeconds, options.sampleRate)),
      m_callerVoice(options.sampleRate, samplesOf(options.edgeSeconds, options.sampleRate)),
      m_sidetoneEnd(kLongAgo),
      m_callerEnd(kLongAgo)
{
}

void KeyerDevice::setFrameObserver(std::function<void(const DeviceFrame&, bool)> observer)
{
    m_frameObserver = std::move(observer);
}

void KeyerDevice::setTransmissionObserver(std::function<void(const Transmission&)> observer)
{
    m_transmissionObserver = std::move(observer);
}

void KeyerDevice::receive(std::string_view bytes)
{
    for (const DeviceFrame& frame : m_parser.feed(bytes))
        deliver(frame);
}

void KeyerDevice::lineIdle()
{
    if (auto frame = m_parser.closeOpenFrame())
        deliver(*frame);
}

void KeyerDevice::deliver(const DeviceFrame& frame)
{
    const bool acted = handleFrame(frame);
    if (m_frameObserver)
        m_frameObserver(frame, acted);
}

bool KeyerDevice::handleFrame(const DeviceFrame& frame)
{
    // A cut frame is acted on only when it is an M frame.
    if (frame.shape == FrameShape::Malformed)
        return false;
    if (frame.shape == FrameShape::Cut)
        return frame.command == 'M' && keyMessage(frame);

    const auto& fields = frame.fields;
    const char command = frame.command;
    if (isRequestLetter(command)) {
        // A request must carry no fields and needs a caller from a D frame; A repeats the last
        // reply, or the call if nothing has been replied since the caller was taken.
        if (!fields.empty() || !m_caller)
            return false;
        if (command == 'A')
            reply(m_lastReply.empty() ? trim(m_caller->call) : m_lastReply);
        else
            reply(requestReply(m_settings.contest, static_cast<Request>(command), *m_caller));
        return true;
    }
    switch (command) {
    case 'M':
        return keyMessage(frame);
    case 'D':
        return takeCaller(frame);
    case 'X': {
        if (fields.empty() || !m_caller)
            return false;
        // The whole field text, commas restored, is compared with the caller's call with case
        // ignored: for caller K1ABC, "<X,k1abc,>" gets the exchange, and any other call gets
        // "K1ABC" again.
        const bool ownCall = equalsIgnoreCase(trim(joinFields(fields, 0, fields.size())), trim(m_caller->call));
        reply(ownCall ? exchangeReply(m_settings.contest, *m_caller) : trim(m_caller->call));
        return true;
    }
    case 'H':
        if (!fields.empty())
            return false;
        m_sidetoneQueue.clear();
        m_sidetone.stop(m_position);
        // Halts the sidetone now; min keeps an end already in the past from moving later, and an
        // end pulled back to now lets the next message start at once rather than after a word gap.
        m_sidetoneEnd = std::min(m_sidetoneEnd, m_position);
        silenceCaller();
        return true;
    case 'I':
        if (fields.empty())
            return false;
        // An unknown name leaves no contest selected.
        m_settings.contest = contestFromDeviceName(joinFields(fields, 0, fields.size()));
        return true;
    case 'T':
        if (!fields.empty())
            return false;
        queueSidetone(contestSettingText(m_settings.contest), m_settings.lastMessage);
        return true;
    case 'G': {
        // Exactly one field in 10..100 is needed; anything else is refused and the setting kept.
        const auto percent = fields.size() == 1 ? numberField(fields[0]) : std::nullopt;
        if (!percent || *percent < kLowestFarnsworth || *percent > 100)
            return false;
        m_settings.farnsworthPercent = *percent;
        return true;
    }
    case 'Z':
    case 'V': {
        // The level is clamped rather than refused, so "300" is stored as 255.
        const auto level = fields.size() == 1 ? numberField(fields[0]) : std::nullopt;
        if (!level)
            return false;
        (command == 'Z' ? m_settings.masterLevel : m_settings.calibrationLevel) =
            std::clamp(*level, 0, kLoudestLevel);
        return true;
    }
    case 'E':
        // Exactly two one-letter fields are needed: mode S, A or B, and polarity N or R.
        if (fields.size() != 2 || fields[0].size() != 1 || fields[1].size() != 1 ||
            std::string_view("SAB").find(fields[0][0]) == std::string_view::npos ||
            std::string_view("NR").find(fields[1][0]) == std::string_view::npos)
            return false;
        m_settings.keyerMode = fields[0][0];
        m_settings.paddlePolarity = fields[1][0];
        return true;
    case 'O':
    case 'B':
        if (!fields.empty())
            return false;
        // Opening and closing the session both drop the caller and its last reply.
        m_settings.sessionOpen = command == 'O';
        silenceCaller();
        m_caller.reset();
        m_lastReply.clear();
        return true;
    default:
        return false;
    }
}

bool KeyerDevice::keyMessage(const DeviceFrame& frame)
{
    std::vector<std::string> fields = frame.fields;
    // A frame cut just before its ">" still has every field; the empty piece after the last comma
    // is not one.
    if (frame.shape == FrameShape::Cut && !fields.empty() && fields.back().empty())
        fields.pop_back();
    // A cut frame counts as closed only if it ended right after a comma, so its last field is
    // whole. Cut "<M,CQ,600,25,63," gives fields {"CQ","600","25","63",""}; the empty piece is
    // popped, and "CQ" is keyed at 600 Hz, 25 wpm, level 63.
    const bool closed = frame.shape == FrameShape::Complete || frame.text.back() == ',';
    if (closed && fields.size() >= 4) {
        const std::size_t n = fields.size();
        const auto pitch = numberField(fields[n - 3]);
        const auto wpm = numberField(fields[n - 2]);
        const auto level = numberField(fields[n - 1]);
        if (pitch && wpm && level) {
            const MessageSignal signal{*pitch, *wpm, *level};
            m_settings.lastMessage = signal;
            // The text is everything before the last three fields, so commas inside it survive.
            queueSidetone(joinFields(fields, 0, n - 3), signal);
            return true;
        }
    }
    // The signal fields are lost (cut at the frame limit, or a ">" in the text ended the frame):
    // drop what is left of them and key the text as the last complete message was keyed.
    std::size_t textEnd = fields.size();
    // At most three trailing all-digit fields are dropped as remnants of the signal, and the first
    // field always stays: cut "<M,CQ TEST,60" drops "60" and keys "CQ TEST" with the last
    // message's signal.
    for (int dropped = 0; dropped < 3 && textEnd > 1 && isDigits(fields[textEnd - 1]); ++dropped)
        --textEnd;
    // A cut "<M," has no fields and keys nothing.
    if (fields.empty())
        return false;
    queueSidetone(joinFields(fields, 0, textEnd), m_settings.lastMessage);
    return true;
}

bool KeyerDevice::takeCaller(const DeviceFrame& frame)
{
    const auto& fields = frame.fields;
    // The fields are the call, the four exchange positions, then pitch, wpm and level; a blank
    // call is refused.
    if (fields.size() != 8)
        return false;
    const auto pitch = numberField(fields[5]);
    const auto wpm = numberField(fields[6]);
    const auto level = numberField(fields[7]);
    if (!pitch || !wpm || !level || trim(fields[0]).empty())
        return false;
    // The previous caller is silenced before being replaced, and its last reply is cleared, so A
    // repeats the new call.
    silenceCaller();
    m_caller = CallerStation{fields[0], {fields[1], fields[2], fields[3], fields[4]}, *pitch, *wpm, *level};
    m_lastReply.clear();
    return true;
}

void KeyerDevice::silenceCaller()
{
    m_callerQueue.clear();
    m_callerVoice.stop(m_position);
    m_callerEnd = std::min(m_callerEnd, m_position);
}

namespace {

Transmission signalOf(Voice voice, int pitchHz, int wpm, int level, int farnsworthPercent, int sampleRate)
{
    Transmission transmission;
    transmission.voice = voice;
    // The highest pitch is also held to two fifths of the sample rate: at 8000 Hz it is 3200.
    transmission.pitchHz = std::clamp(pitchHz, kLowestPitch, std::min(kHighestPitch, sampleRate * 2 / 5));
    transmission.wpm = std::clamp(wpm, kSlowestWpm, kFastestWpm);
    transmission.level = std::clamp(level, 0, kLoudestLevel);
    transmission.farnsworthPercent = farnsworthPercent;
    return transmission;
}

}  // namespace

void KeyerDevice::queueSidetone(std::string text, const MessageSignal& signal)
{
    // Sidetone is always keyed with Farnsworth 100, while the caller uses the G setting; the
    // arrival is the position already rendered.
    Pending pending{signalOf(Voice::Sidetone, signal.pitchHz, signal.wpm, signal.level, 100, m_options.sampleRate),
                    m_position};
    pending.transmission.text = std::move(text);
    m_sidetoneQueue.push_back(std::move(pending));
}

void KeyerDevice::reply(std::string text)
{
    // An empty reply is neither keyed nor remembered, so A keeps the previous one.
    if (text.empty())
        return;
    m_lastReply = text;
    // m_caller is dereferenced here; every path that reaches reply has already checked it.
    Pending pending{signalOf(Voice::Caller, m_caller->pitchHz, m_caller->wpm, m_caller->level,
                             m_settings.farnsworthPercent, m_options.sampleRate),
                    m_position};
    pending.transmission.text = std::move(text);
    m_callerQueue.push_back(std::move(pending));
}

std::optional<std::int64_t> KeyerDevice::nextSidetoneStart() const
{
    if (m_sidetoneQueue.empty())
        return std::nullopt;
    const Pending& next = m_sidetoneQueue.front();
    // An arrival at or after the sidetone's end starts at once; an earlier one waits until that
    // end plus one word gap at its own speed.
    if (next.arrival >= m_sidetoneEnd)
        return next.arrival;  // the sidetone was quiet: at once
    // Typed ahead while the sidetone was keying: one word gap after it.
    const MorseTiming timing = morseTiming({next.transmission.wpm, 100});
    return std::max(next.arrival, m_sidetoneEnd + samplesOf(timing.wordGap, m_options.sampleRate));
}

std::optional<std::int64_t> KeyerDevice::nextCallerStart() const
{
    if (m_callerQueue.empty() || !m_sidetoneQueue.empty())
        return std::nullopt;  // the caller waits for the operator to finish
    // For example, arrival 1000, sidetone end 5000, caller end 0 and a delay of 2000 samples give
    // a start at 7000.
    const std::int64_t after = std::max({m_callerQueue.front().arrival, m_sidetoneEnd, m_callerEnd});
    return after + samplesOf(m_options.reactionDelaySeconds, m_options.sampleRate);
}

void KeyerDevice::begin(ToneVoice& voice, Pending pending, std::int64_t position)
{
    Transmission& transmission = pending.transmission;
    KeyedText keyed = keyText(transmission.text, {transmission.wpm, transmission.farnsworthPercent},
                              m_options.sampleRate);
    // The pending transmission is dropped: neither end moves and the observer is not told.
    if (keyed.spans.empty())
        return;  // nothing Morse can key (a blank, unknown signs)
    // The observer sees the text as actually keyed, with its start and end positions.
    transmission.text = keyed.keyed;
    transmission.startPosition = position;
    transmission.endPosition = position + keyed.length();
    voice.start(std::move(keyed), transmission.pitchHz, amplitudeOfLevel(transmission.level), position);
    (transmission.voice == Voice::Sidetone ? m_sidetoneEnd : m_callerEnd) = transmission.endPosition;
    if (m_transmissionObserver)
        m_transmissionObserver(transmission);
}

void KeyerDevice::startDue(std::int64_t position)
{
    // The loop repeats because starting or dropping one pending can make another due at the same
    // position, such as the next sidetone after a blank one, or the caller once the sidetone queue
    // empties.
    for (bool started = true; started;) {
        started = false;
        if (const auto at = nextSidetoneStart(); at && *at <= position) {
            Pending next = std::move(m_sidetoneQueue.front());
            m_sidetoneQueue.pop_front();
            begin(m_sidetone, std::move(next), position);
            started = true;
        }
        if (const auto at = nextCallerStart(); at && *at <= position) {
            Pending next = std::move(m_callerQueue.front());
            m_callerQueue.pop_front();
            begin(m_callerVoice, std::move(next), position);
            started = true;
        }
    }
}

void KeyerDevice::render(float* out, std::size_t count)
{
    // The voices add into the output, so it is zeroed first.
    std::fill(out, out + count, 0.0f);
    const std::int64_t end = m_position + static_cast<std::int64_t>(count);
    // The block is cut at each later start, so a transmission begins at its exact sample rather
    // than at the start of the block.
    for (std::int64_t at = m_position; at < end;) {
        startDue(at);
        std::int64_t next = end;
        for (const auto start : {nextSidetoneStart(), nextCallerStart()})
            if (start && *start > at)
                next = std::min(next, *start);
        float* piece = out + (at - m_position);
        const auto length = static_cast<std::size_t>(next - at);
        m_sidetone.mixInto(piece, at, length);
        m_callerVoice.mixInto(piece, at, length);
        at = next;
    }
    // The position moves only after both voices have been mixed over the whole block.
    m_position = end;
    const auto gain = static_cast<float>(masterGainOfLevel(m_settings.masterLevel));
    // The multiply is skipped at gain 1, the master level of 127 or more.
    if (gain != 1.0f)
        for (std::size_t i = 0; i < count; ++i)
            out[i] *= gain;
}

void KeyerDevice::render(std::int16_t* out, std::size_t count)
{
    // The float scratch is reused between calls and grows to the largest count asked for.
    m_scratch.resize(count);
    render(m_scratch.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        // Samples are clamped to -1..1 and then rounded, so -1.2 becomes -32767 and 1.0 becomes
        // 32767.
        const float scaled = std::clamp(m_scratch[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(std::lrint(scaled));
    }
}

bool KeyerDevice::keyingEnded() const
{
    // Keying has ended only when both queues are empty and the position has passed the point where
    // each voice falls silent.
    return m_sidetoneQueue.empty() && m_callerQueue.empty() && m_position >= m_sidetone.silentFrom() &&
           m_position >= m_callerVoice.silentFrom();
}

}  // namespace tarvex
