#pragma once
// The software sound device: reads the program's frames from the bytes of its line, keeps the
// device's state (contest, current caller, spacing, volumes, keyer settings, session), decides
// what the operator's sidetone and the caller send and when, and renders both voices mixed into
// one stream of samples. Time is the position in that stream: a frame takes effect at the next
// sample to be rendered. Not thread-safe: one owner at a time (the live device guards it with a
// lock shared by its line reader and its audio thread).
//
// Rules the device follows (its side of the protocol is its own choice):
// - M keys the operator's text at once; a text that arrives while the sidetone is still keying
//   follows it after a word gap, like a keyer's type-ahead buffer. A cut M frame, which has lost
//   its signal fields, is keyed with the pitch, speed and level of the last complete M frame.
// - The caller answers each request in turn, and only after the operator's sidetone has been
//   quiet for the reaction delay (and after its own previous reply).
// - X gets the exchange when the typed call is the caller's own (case and surrounding blanks
//   ignored), the call again otherwise; a request gets its element (CallerReplies), A what the
//   caller sent last; with no caller, requests are ignored.
// - D replaces the caller (the old one stops at once); O and B silence and forget the caller;
//   H stops all keying at once and drops everything waiting, the caller stays; T keys the
//   contest setting as sidetone. G, Z, V and E are kept as settings.
// - Signals are held to what can be played: 5 to 99 WPM, 100 Hz to 4 kHz (and below the Nyquist
//   limit), levels 0 to 255. Malformed and unknown frames are ignored.
// - Levels: a voice's amplitude is level / 255 of half full scale, so the two voices together
//   never exceed full scale; the master level (Z) scales the mix by min(level, 127) / 127, 127
//   being the loudest the program sends (full volume until Z is received).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "keyer/CallerReplies.h"
#include "keyer/FrameParser.h"
#include "keyer/MorseKeying.h"
#include "keyer/ToneVoice.h"

namespace tarvex {

enum class Voice { Sidetone, Caller };

struct KeyerOptions {
    int sampleRate = 48000;
    double reactionDelaySeconds = 0.3;  // a caller's pause after the operator stops sending
    double edgeSeconds = 0.005;         // raised-cosine rise and fall of each key-down
};

// The signal of the operator's messages.
struct MessageSignal {
    int pitchHz = 500;
    int wpm = 20;
    int level = 127;
};

struct DeviceSettings {
    std::optional<ContestId> contest;  // set by I
    int farnsworthPercent = 100;       // G: spacing of the caller's keying
    int masterLevel = 127;             // Z
    int calibrationLevel = 127;        // V
    char keyerMode = 'S';              // E: S, A or B
    char paddlePolarity = 'N';         // E: N or R
    bool sessionOpen = false;          // O ... B
    MessageSignal lastMessage;         // of the last complete M frame
};

// One text that a voice began to send.
struct Transmission {
    Voice voice = Voice::Sidetone;
    std::string text;  // as keyed: Morse characters only, words separated by one blank
    int pitchHz = 0;
    int wpm = 0;
    int level = 0;
    int farnsworthPercent = 100;
    std::int64_t startPosition = 0;  // sample of its first key-down
    std::int64_t endPosition = 0;    // sample of its last key-up
};

// Level to amplitude, as a fraction of full scale.
double amplitudeOfLevel(int level);
double masterGainOfLevel(int masterLevel);

class KeyerDevice {
public:
    explicit KeyerDevice(KeyerOptions options = {});

    // Bytes from the line; the frames they complete take effect at once.
    void receive(std::string_view bytes);
    // The line went quiet (or ended): a frame left open is taken as cut.
    void lineIdle();
    bool frameOpen() const { return m_parser.frameOpen(); }
    // Acts on one frame; false when the device ignores it (malformed, unknown, or nothing to do).
    bool handleFrame(const DeviceFrame& frame);

    // Renders the next `count` samples (mono, full scale 1.0) and advances the position.
    void render(float* out, std::size_t count);
    void render(std::int16_t* out, std::size_t count);

    // True when nothing is sounding or waiting to be keyed.
    bool keyingEnded() const;
    std::int64_t position() const { return m_position; }
    int sampleRate() const { return m_options.sampleRate; }

    const DeviceSettings& settings() const { return m_settings; }
    const std::optional<CallerStation>& caller() const { return m_caller; }

    // Called for every frame recognised on the line, with whether the device acted on it.
    void setFrameObserver(std::function<void(const DeviceFrame&, bool acted)> observer);
    // Called when a voice begins a text.
    void setTransmissionObserver(std::function<void(const Transmission&)> observer);

private:
    struct Pending {
        Transmission transmission;  // start and end filled in when it begins
        std::int64_t arrival = 0;
    };

    void deliver(const DeviceFrame& frame);
    bool keyMessage(const DeviceFrame& frame);
    bool takeCaller(const DeviceFrame& frame);
    void reply(std::string text);
    void silenceCaller();
    void queueSidetone(std::string text, const MessageSignal& signal);

    std::optional<std::int64_t> nextSidetoneStart() const;
    std::optional<std::int64_t> nextCallerStart() const;
    void startDue(std::int64_t position);
    void begin(ToneVoice& voice, Pending pending, std::int64_t position);

    KeyerOptions m_options;
    FrameParser m_parser;
    DeviceSettings m_settings;
    std::optional<CallerStation> m_caller;
    std::string m_lastReply;

    ToneVoice m_sidetone;
    ToneVoice m_callerVoice;
    std::deque<Pending> m_sidetoneQueue;
    std::deque<Pending> m_callerQueue;
    std::int64_t m_sidetoneEnd = 0;  // last key-up of the sidetone
    std::int64_t m_callerEnd = 0;    // last key-up of the caller

    std::int64_t m_position = 0;
    std::vector<float> m_scratch;

    std::function<void(const DeviceFrame&, bool)> m_frameObserver;
    std::function<void(const Transmission&)> m_transmissionObserver;
};

}  // namespace tarvex
