/*
 * Checks that WavWriter produces a readable WAV file only when it closes. Samples written over
 * several calls end up in one file whose header gives the rate and the sample count. Nothing
 * appears under the target name until close or destruction. Opening into a folder that does not
 * exist fails, and the error text names that folder.
 */
#include <gtest/gtest.h>

#include "keyer/AudioCheck.h"
#include "keyer/WavWriter.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

TEST(WavWriter, WritesAHeaderThatDescribesTheSamples)
{
    testing::TempDir dir;
    const auto file = dir / "take.wav";
    WavWriter writer;
    ASSERT_TRUE(writer.open(file, 22050));
    const std::vector<std::int16_t> first{0, 1, -1, 32767, -32768};
    const std::vector<std::int16_t> second(5000, 1234);
    ASSERT_TRUE(writer.write(first.data(), first.size()));
    ASSERT_TRUE(writer.write(second.data(), second.size()));
    // The target path stays absent while samples are still being written. The directory check
    // further down also makes sure no other file remains once the writer closes.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the file appears only once it is complete";
    ASSERT_TRUE(writer.close());

    const auto audio = testing::readWav(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 22050);
    ASSERT_EQ(audio->samples.size(), 5005u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), audio->samples.begin()));
    EXPECT_EQ(audio->samples.back(), 1234);
    // The file is 44 bytes of header plus two bytes per 16-bit sample: 44 + 2 × 5005 = 10054.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 2 * 5005u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
    // sox reads it as well.
    const auto info = testing::runCommand("soxi -s " + testing::shellQuote(file.string()) + " 2>&1");
    // "soxi -s" prints the sample count, so a separate reader has to agree on 5005.
    EXPECT_EQ(info.output, "5005\n");
}

TEST(WavWriter, ReplacesAnOlderRecordingOnlyWhenClosed)
{
    testing::TempDir dir;
    const auto file = dir / "take.wav";
    testing::writeRaw(file, "older");
    {
        WavWriter writer;
        ASSERT_TRUE(writer.open(file, 8000));
        const std::int16_t sample = 7;
        writer.write(&sample, 1);
        // While the writer is open, the path still holds the older bytes untouched.
        EXPECT_EQ(testing::readRaw(file), "older");
    }  // closing on destruction completes it
    const auto audio = testing::readWav(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->samples, std::vector<std::int16_t>{7});
}

TEST(WavWriter, ReportsAFolderItCannotWriteIn)
{
    testing::TempDir dir;
    WavWriter writer;
    std::string error;
    // The folder "missing" does not exist under the temp directory, so open fails and its error
    // text has to name that folder.
    EXPECT_FALSE(writer.open(dir / "missing" / "take.wav", 8000, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(writer.isOpen());
}

}  // namespace
}  // namespace tarvex
