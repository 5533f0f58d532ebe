/*
 * Checks the text frames sent to the keyer device, each written as "<letter,fields...,>". Level
 * functions turn a percent into three integer scales. Message, caller and contest frames have
 * length caps that simply cut the frame, closing ">" included. The remaining frames are fixed
 * texts or map a few options to single letters.
 */
#include <gtest/gtest.h>

#include "device/Frames.h"

namespace tarvex {
namespace {

// One row per percent, holding the expected message, caller and calibration levels. 0% gives 0 on
// every scale, and lower values are truncated, never rounded up.
struct LevelCase {
    int percent;
    int message, caller, calibration;
    // Makes gtest name a failing row by its percent alone.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.percent << "%"; }
};

class LevelScaling : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelScaling, RoundsTheDoubleProductDown)
{
    const auto& c = GetParam();
    EXPECT_EQ(messageLevel(c.percent), c.message);
    EXPECT_EQ(callerLevel(c.percent), c.caller);
    EXPECT_EQ(calibrationLevel(c.percent), c.calibration);
}

INSTANTIATE_TEST_SUITE_P(Percent, LevelScaling,
                         ::testing::Values(LevelCase{5, 12, 6, 5}, LevelCase{20, 51, 25, 25}, LevelCase{40, 102, 51, 51},
                                           LevelCase{50, 127, 63, 63}, LevelCase{60, 153, 76, 76},
                                           LevelCase{99, 252, 126, 124}, LevelCase{100, 254, 127, 127},
                                           LevelCase{0, 0, 0, 0}));

TEST(MessageFrame, HasItsFieldsInOrder)
{
    EXPECT_EQ(messageFrame("CQ TEST N0CALL", 500, 20, 127), "<M,CQ TEST N0CALL,500,20,127,>");
    EXPECT_EQ(messageFrame("", 500, 20, 127), "<M,,500,20,127,>");
    // The comma inside the text is not escaped, so the device sees one more field.
    EXPECT_EQ(messageFrame("5NN,LA", 550, 32, 51), "<M,5NN,LA,550,32,51,>") << "a comma is sent unchanged";
}

TEST(MessageFrame, IsCutAtHundredAndTwentyCharactersWithoutItsClose)
{
    // A 130-character text cuts the frame to exactly 120: "<M," plus 117 letters, so the numbers
    // and the close are lost.
    const std::string frame = messageFrame(std::string(130, 'E'), 500, 20, 127);
    EXPECT_EQ(frame.size(), 120u);
    EXPECT_EQ(frame, "<M," + std::string(117, 'E'));

    // 3 + 110 = 113 characters, and ",500,20" brings this to 120, so ",127,>" is dropped.
    const std::string nearly = messageFrame(std::string(110, 'E'), 500, 20, 127);
    EXPECT_EQ(nearly, "<M," + std::string(110, 'E') + ",500,20");
    // The full frame is 3 + text + 13 (",500,20,127,>"). With 105 letters that is 121, cut to 120.
    // With 104 it is exactly 120 and keeps its '>'.
    EXPECT_EQ(messageFrame(std::string(105, 'E'), 500, 20, 127).size(), 120u);
    EXPECT_EQ(messageFrame(std::string(104, 'E'), 500, 20, 127).back(), '>');
}

TEST(CallerFrame, HoldsEveryFieldAndIsCutAtSixty)
{
    EXPECT_EQ(callerFrame("N0CALL", {"BOB", "123", " ", " "}, 563, 27, 76), "<D,N0CALL,BOB,123, , ,563,27,76,>");
    // Sixty X's push the frame past 60, so it is cut to 60.
    const std::string longFrame = callerFrame("N0CALL", {std::string(60, 'X'), "1", " ", " "}, 500, 20, 60);
    EXPECT_EQ(longFrame.size(), 60u);
    // An empty field list gives four " " fields. The negative number passes unchanged, and the
    // sixth argument does not appear.
    EXPECT_EQ(callerFrame("K1ABC", {}, -35, 22, 70, 200), "<D,K1ABC, , , , ,-35,22,70,>");
}

TEST(ContestFrame, IsUpperCasedWhole)
{
    EXPECT_EQ(contestFrame("CWOPS CWT"), "<I,CWOPS CWT,>");
    EXPECT_EQ(contestFrame("Arrl ss cw"), "<I,ARRL SS CW,>");
    // A 200-letter name is capped at 100 characters.
    EXPECT_EQ(contestFrame(std::string(200, 'a')).size(), 100u);
}

TEST(ExchangeSentFrame, CarriesTheTypedCallUnchanged)
{
    EXPECT_EQ(exchangeSentFrame("k1Ab/p"), "<X,k1Ab/p,>");
}

TEST(FarnsworthFrame, TakesOnlyTheElevenSteps)
{
    // Steps 50 to 100 by 5 pass through. Any other value, such as 97, 45 or 0, becomes 100.
    for (int percent = 50; percent <= 100; percent += 5)
        EXPECT_EQ(farnsworthFrame(percent), "<G," + std::to_string(percent) + ",>");
    EXPECT_EQ(farnsworthFrame(97), "<G,100,>");
    EXPECT_EQ(farnsworthFrame(45), "<G,100,>");
    EXPECT_EQ(farnsworthFrame(0), "<G,100,>");
}

TEST(KeyerFrame, GivesTheSixFrames)
{
    EXPECT_EQ(keyerFrame("SINGLELEVER", "NORMAL"), "<E,S,N,>");
    EXPECT_EQ(keyerFrame("SINGLELEVER", "REVERSE"), "<E,S,R,>");
    EXPECT_EQ(keyerFrame("DUAL_IAMBIC_A", "NORMAL"), "<E,A,N,>");
    EXPECT_EQ(keyerFrame("DUAL_IAMBIC_A", "REVERSE"), "<E,A,R,>");
    EXPECT_EQ(keyerFrame("DUAL_IAMBIC_B", "NORMAL"), "<E,B,N,>");
    EXPECT_EQ(keyerFrame("DUAL_IAMBIC_B", "REVERSE"), "<E,B,R,>");
    // The first letter comes from the keyer kind (S, A or B), the second from the direction (N or
    // R).
    EXPECT_EQ(keyerFrame("", ""), "<E,S,N,>") << "an absent keying mode gives the defaults";
}

TEST(FixedFrames, AreExact)
{
    EXPECT_EQ(masterVolumeFrame(124), "<Z,124,>");
    EXPECT_EQ(calibrationVolumeFrame(5), "<V,5,>");
    EXPECT_EQ(calibrationMessageFrame(63), "<M,VVV,500,20,63,>");
    EXPECT_EQ(checkContestMessageFrame(), "<M, ,500,20,100,>");
    EXPECT_EQ(haltFrame(), "<H,>");
    EXPECT_EQ(showContestFrame(), "<T,>");
    EXPECT_EQ(sessionOpenFrame(), "<O,>");
    EXPECT_EQ(sessionCloseFrame(), "<B,>");
    // Joining the request frames in this order yields each request's letter.
    std::string letters;
    for (Request r : {Request::Again, Request::Call, Request::Name, Request::Class, Request::Number,
                      Request::MemberNumber, Request::Location, Request::Power, Request::Precedence, Request::Check})
        letters += requestFrame(r);
    EXPECT_EQ(letters, "<A,><C,><N,><L,><R,><F,><Q,><W,><P,><K,>");
}

}  // namespace
}  // namespace tarvex
