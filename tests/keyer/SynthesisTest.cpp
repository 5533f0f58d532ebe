/*
 * Checks sample-level synthesis through a DeviceRun at 48000 Hz. Frames are sent, rendering runs
 * to a point or to the end, and output is kept once keepSamples is set. It tests raised-cosine key
 * edges of 240 samples, fade-out on halt, a linear level-to-amplitude scale with a master level,
 * mixing of two voices without clipping, and that each voice keeps its own pitch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "device/Frames.h"
#include "keyer/AudioCheck.h"
#include "keyer/DeviceRun.h"

namespace tarvex {
namespace {

using testing::DeviceRun;

constexpr int kRate = 48000;
// Rate 48000; the 0.005 matches the 5 ms edges of 240 samples tested below.
const KeyerOptions kOptions{kRate, 0.3, 0.005};

// The envelope of a tone that starts at sample 0 with phase 0: x[n] / (A sin(w n)), read only
// where the sine is far from zero.
std::vector<std::pair<std::size_t, double>> envelope(const std::vector<float>& out, double amplitude, double pitchHz,
                                                     std::size_t from, std::size_t to)
{
    std::vector<std::pair<std::size_t, double>> points;
    // omega is the phase step per sample; the envelope is read only where |sin| > 0.5, which
    // avoids dividing by values near zero.
    const double omega = 2 * std::numbers::pi * pitchHz / kRate;
    for (std::size_t n = from; n < to; ++n) {
        const double sine = std::sin(omega * static_cast<double>(n));
        if (std::abs(sine) > 0.5)
            points.emplace_back(n, out[n] / (amplitude * sine));
    }
    return points;
}

double raisedCosine(double samplesIn, double edge)
{
    // Samples the edge at half-sample offsets, so sample 0 is slightly above 0 and sample 239
    // slightly below 1; the fall uses the same curve reversed.
    return 0.5 - 0.5 * std::cos(std::numbers::pi * (samplesIn + 0.5) / edge);
}

TEST(Synthesis, KeyDownRisesAndFallsOnRaisedCosineEdgesOfFiveMilliseconds)
{
    DeviceRun run(kOptions);
    run.keepSamples = true;
    run.send(messageFrame("T", 800, 20, 255));  // one dash: 180 ms
    run.renderToEnd();
    const double amplitude = amplitudeOfLevel(255);
    // The edge is 5 ms, 240 samples. At 20 WPM a dash is 180 ms, so the fall starts at 0.18 *
    // 48000 = 8640.
    const std::size_t edge = 240;
    const std::size_t off = 8640;
    ASSERT_GE(run.output.size(), off + edge);

    for (const auto& [n, level] : envelope(run.output, amplitude, 800, 0, edge))
        EXPECT_NEAR(level, raisedCosine(static_cast<double>(n), edge), 1e-3) << "rise, sample " << n;
    for (const auto& [n, level] : envelope(run.output, amplitude, 800, edge, off))
        EXPECT_NEAR(level, 1.0, 1e-3) << "steady, sample " << n;
    for (const auto& [n, level] : envelope(run.output, amplitude, 800, off, off + edge))
        EXPECT_NEAR(level, raisedCosine(static_cast<double>(off + edge - 1 - n), edge), 1e-3) << "fall, sample " << n;
    for (std::size_t n = off + edge; n < run.output.size(); ++n)
        ASSERT_EQ(run.output[n], 0.0f) << "after the fall, sample " << n;
}

TEST(Synthesis, HaltFadesOutWithinOneEdgeWithoutAClick)
{
    DeviceRun run(kOptions);
    run.send(messageFrame("TTTTTT", 800, 20, 255));
    // A dash lasts 8640 samples, so sample 4000 is in its steady part; only output after the halt
    // is kept.
    run.renderSamples(4000);  // inside the first dash
    run.keepSamples = true;
    run.send(haltFrame());
    run.renderSamples(2000);
    const double amplitude = amplitudeOfLevel(255);
    // A sine's steepest step per sample is A * omega, about 0.105 * A at 800 Hz. The fade may
    // exceed it by no more than 10 percent, which rules out a click.
    const double steepest = amplitude * 2 * std::numbers::pi * 800 / kRate;  // of the steady sine
    for (std::size_t n = 1; n < 240; ++n)
        EXPECT_LE(std::abs(run.output[n] - run.output[n - 1]), steepest * 1.1) << "sample " << n;
    double lastQuarter = 0;
    for (std::size_t n = 180; n < 240; ++n)
        lastQuarter = std::max(lastQuarter, static_cast<double>(std::abs(run.output[n])));
    // Over the last quarter of the fade, samples 180 to 239, the magnitude must already be below
    // 15 percent of the amplitude; after 240 samples it must be exactly zero.
    EXPECT_LT(lastQuarter, 0.15 * amplitude);
    for (std::size_t n = 240; n < run.output.size(); ++n)
        ASSERT_EQ(run.output[n], 0.0f) << "sample " << n;
}

struct LevelCase {
    int level;
    int master;  // Z level; 127 is full
    double peak;  // fraction of full scale
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level" << c.level << "_master" << c.master; }
};

class LevelToAmplitude : public ::testing::TestWithParam<LevelCase> {};

// The cases expect a peak of 0.5 * level / 255 * master / 127, with a master above 127 counted as
// 127 and a master of 0 giving silence.
TEST_P(LevelToAmplitude, IsLinearWithHalfScaleAtTheTopLevel)
{
    const auto& c = GetParam();
    DeviceRun run(kOptions);
    run.keepSamples = true;
    run.send("<Z," + std::to_string(c.master) + ",>" + messageFrame("T", 1000, 20, c.level));
    run.renderToEnd();
    float peak = 0;
    for (const float sample : run.output)
        peak = std::max(peak, std::abs(sample));
    // The tolerance is 0.2 percent plus 1e-6, so the zero-peak case still has a margin.
    EXPECT_NEAR(peak, c.peak, c.peak * 0.002 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelToAmplitude,
                         ::testing::Values(LevelCase{255, 127, 0.5}, LevelCase{254, 127, 0.5 * 254 / 255},
                                           LevelCase{127, 127, 0.5 * 127 / 255}, LevelCase{12, 127, 0.5 * 12 / 255},
                                           LevelCase{255, 63, 0.5 * 63 / 127}, LevelCase{255, 200, 0.5},
                                           LevelCase{127, 0, 0.0}));

TEST(Synthesis, TwoVoicesAtTheTopLevelMixWithoutClipping)
{
    DeviceRun run(kOptions);
    // The caller is started at 700 Hz first, so the operator's message at 500 Hz overlaps it.
    run.send(callerFrame("K1XYZ", {"BOB", "1", " ", " "}, 700, 20, 255) + requestFrame(Request::Call));
    run.renderSeconds(0.5);  // the caller has begun
    run.keepSamples = true;
    run.send(messageFrame("TTTTT", 500, 20, 255));  // the operator sends over it
    run.renderToEnd();
    float peak = 0;
    for (const float sample : run.output)
        peak = std::max(peak, std::abs(sample));
    // Each voice at the top level peaks at 0.5, so their sum stays within 1.0. A peak above 0.9
    // shows they overlapped.
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.9f) << "both voices sound at once";

}

TEST(Synthesis, EachVoiceSoundsAtItsOwnPitch)
{
    DeviceRun run(kOptions);
    run.keepSamples = true;
    run.send(messageFrame("CQ TEST", 523, 25, 127) + callerFrame("K1XYZ", {"BOB", "1", " ", " "}, 811, 25, 100) +
             requestFrame(Request::Call));
    run.renderToEnd();
    testing::Audio audio{kRate, {}};
    for (const float sample : run.output)
        audio.samples.push_back(static_cast<std::int16_t>(std::lrint(sample * 32767)));
    // The device records one transmission per voice with its start and end positions; these give
    // the windows to analyse.
    ASSERT_EQ(run.transmissions.size(), 2u);
    const auto span = [](const Transmission& t) {
        return std::pair{static_cast<std::size_t>(t.startPosition), static_cast<std::size_t>(t.endPosition)};
    };
    const auto [cqFrom, cqTo] = span(run.transmissions[0]);
    const auto [callFrom, callTo] = span(run.transmissions[1]);
    EXPECT_NEAR(testing::dominantFrequency(audio, 400, 1000, cqFrom, cqTo), 523, 2);
    EXPECT_NEAR(testing::dominantFrequency(audio, 400, 1000, callFrom, callTo), 811, 2);
    // Within the CQ window, the caller's pitch must carry under 1 percent of the CQ pitch's
    // amplitude.
    EXPECT_LT(testing::toneAmplitude(audio, 811, cqFrom, cqTo), 0.01 * testing::toneAmplitude(audio, 523, cqFrom, cqTo));
}

}  // namespace
}  // namespace tarvex
