/*
 * Keys a CQ and then a caller's reply through a KeyerDevice into a WAV file, and checks with the
 * sox and multimon-ng tools that each voice decodes to the text that was sent, at 20, 30 and 40
 * WPM. The transmission observer records each voice's sample span, and those spans are then used
 * to check the pitch heard in the file.
 */
#include <gtest/gtest.h>

#include "device/Frames.h"
#include "keyer/AudioCheck.h"
#include "keyer/KeyerDevice.h"
#include "keyer/WavWriter.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

// The two pitches are far apart, so decodeVoice can pick out each voice by its pitch alone.
constexpr int kSidetonePitch = 500;
constexpr int kCallerPitch = 800;

struct DecodeCase {
    int wpm;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.wpm << "wpm"; }
};

class DecodedByMultimon : public ::testing::TestWithParam<DecodeCase> {
protected:
    void SetUp() override
    {
        // A missing tool fails the test instead of skipping it, and the message names the setup
        // script.
        for (const char* tool : {"sox", "multimon-ng"})
            ASSERT_TRUE(testing::programAvailable(tool)) << tool << " is missing: run tools/ensure-packages.sh";
    }
};

// Renders a CQ, then the caller's reply, to WAV and hands each voice to an independent decoder.
TEST_P(DecodedByMultimon, CqAndCallersReplyReadAsSent)
{
    const int wpm = GetParam().wpm;
    testing::TempDir dir;
    KeyerDevice device;
    std::vector<Transmission> sent;
    device.setTransmissionObserver([&](const Transmission& t) { sent.push_back(t); });
    device.receive("\r" + contestFrame("CWOPS CWT") + messageFrame("CQ CWT N0ABC", kSidetonePitch, wpm, 127) +
                   callerFrame("K1XYZ", {"BOB", "1234", " ", " "}, kCallerPitch, wpm, 100) +
                   requestFrame(Request::Call));
    WavWriter wav;
    ASSERT_TRUE(wav.open(dir / "qso.wav", device.sampleRate()));
    std::vector<std::int16_t> block(4096);
    // Rendering goes in 4096-sample blocks and checks keyingEnded before each block, so the last
    // block can carry silence past the end of keying.
    while (!device.keyingEnded()) {
        device.render(block.data(), block.size());
        wav.write(block.data(), block.size());
    }
    ASSERT_TRUE(wav.close());
    // Two transmissions are expected: the CQ on the sidetone and the caller's call answering the
    // Call request.
    ASSERT_EQ(sent.size(), 2u);

    const std::string file = testing::shellQuote((dir / "qso.wav").string());
    EXPECT_EQ(testing::decodeVoice(file, kSidetonePitch, wpm), "CQ CWT N0ABC");
    EXPECT_EQ(testing::decodeVoice(file, kCallerPitch, wpm), "K1XYZ");

    const auto audio = testing::readWav(dir / "qso.wav");
    ASSERT_TRUE(audio);
    // For each transmission, the strongest frequency between 300 and 1000 Hz within its own start
    // and end samples must lie within 2 Hz of its pitch.
    for (const Transmission& t : sent)
        EXPECT_NEAR(testing::dominantFrequency(*audio, 300, 1000, static_cast<std::size_t>(t.startPosition),
                                               static_cast<std::size_t>(t.endPosition)),
                    t.pitchHz, 2)
            << t.text;
}

INSTANTIATE_TEST_SUITE_P(Speeds, DecodedByMultimon, ::testing::Values(DecodeCase{20}, DecodeCase{30}, DecodeCase{40}));

}  // namespace
}  // namespace tarvex
