/*
 * Feeds byte strings to a FrameParser as successive reads and compares the frames it returns, each
 * with its text and its shape: complete, cut or malformed. The parameterised cases cover frames
 * split across reads or glued together, noise between frames, frames cut by length or by a new
 * '<', and malformed frames. The other tests cover closing a frame left open when the line goes
 * quiet, and how classifyFrame splits fields.
 */
#include <gtest/gtest.h>

#include "device/Frames.h"
#include "keyer/FrameParser.h"

namespace tarvex {
namespace {

struct ParsedFrame {
    std::string text;
    FrameShape shape;
    friend bool operator==(const ParsedFrame&, const ParsedFrame&) = default;
    friend void PrintTo(const ParsedFrame& f, std::ostream* os)
    {
        *os << f.text << (f.shape == FrameShape::Complete ? "" : f.shape == FrameShape::Cut ? " (cut)" : " (malformed)");
    }
};

struct ParseCase {
    std::string name;
    std::vector<std::string> reads;  // what each read of the line brings
    std::vector<ParsedFrame> frames;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

// Every read goes through the same parser, so a frame can span reads. With closeAtEnd, a frame
// still open after the last read is added as that read's cut frame.
std::vector<ParsedFrame> parse(const std::vector<std::string>& reads, bool closeAtEnd = false)
{
    FrameParser parser;
    std::vector<ParsedFrame> frames;
    for (const std::string& read : reads)
        for (const DeviceFrame& frame : parser.feed(read))
            frames.push_back({frame.text, frame.shape});
    if (closeAtEnd)
        if (auto frame = parser.closeOpenFrame())
            frames.push_back({frame->text, frame->shape});
    return frames;
}

constexpr auto kComplete = FrameShape::Complete;
constexpr auto kCut = FrameShape::Cut;
constexpr auto kMalformed = FrameShape::Malformed;

// The 130 'E's push the frame past the link limit, so the parser cuts it before the closing '>'.
// The cut frame equals the whole string, because messageFrame's ending is the part that gets lost.
const std::string kCutMessage = messageFrame(std::string(130, 'E'), 500, 20, 127);  // 120 characters, no ">"

class FrameParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FrameParsing, FindsEveryFrameAndNothingElse)
{
    EXPECT_EQ(parse(GetParam().reads), GetParam().frames);
}

// In these cases, '\r', '>' and other bytes outside a frame are dropped. A cut frame is reported
// at the point where the next '<' starts, or where the length limit is reached, and the bytes
// after it are not lost. Each malformed frame stands alone: an empty one, a lower-case command,
// one with no comma, a C frame with a field, or a non-ASCII command.
INSTANTIATE_TEST_SUITE_P(
    Line, FrameParsing,
    ::testing::Values(
        ParseCase{"LoneCarriageReturnIgnored", {"\r", "<C,>"}, {{"<C,>", kComplete}}},
        ParseCase{"SplitAcrossReads",
                  {"<M,CQ T", "EST,5", "00,20,127", ",>"},
                  {{"<M,CQ TEST,500,20,127,>", kComplete}}},
        ParseCase{"SplitAtEveryByte",
                  {"<", "X", ",", "K", "1", ",", ">"},
                  {{"<X,K1,>", kComplete}}},
        ParseCase{"GluedTogether",
                  {"<I,CWOPS CWT,><G,90,><M,QRL?,500,20,127,><O,>"},
                  {{"<I,CWOPS CWT,>", kComplete}, {"<G,90,>", kComplete},
                   {"<M,QRL?,500,20,127,>", kComplete}, {"<O,>", kComplete}}},
        ParseCase{"GarbageBetweenFrames",
                  {"\r\nxx>>", "<C,>noise>\r", "  <A,>"},
                  {{"<C,>", kComplete}, {"<A,>", kComplete}}},
        ParseCase{"CutMessageDoesNotSwallowTheNextFrame",
                  {kCutMessage, "<X,K1ABC,>"},
                  {{kCutMessage, kCut}, {"<X,K1ABC,>", kComplete}}},
        ParseCase{"CutMessageGluedToTheNextFrame",
                  {kCutMessage + "<X,K1ABC,>"},
                  {{kCutMessage, kCut}, {"<X,K1ABC,>", kComplete}}},
        ParseCase{"MalformedFramesSkippedWithoutLosingTheNext",
                  {"<><c,><M><C,x><Ä,>", "<C,>"},
                  {{"<>", kMalformed}, {"<c,>", kMalformed}, {"<M>", kMalformed}, {"<C,x>", kMalformed},
                   {"<Ä,>", kMalformed}, {"<C,>", kComplete}}},
        ParseCase{"OverlongFrameEndsAtTheLinkLimit",
                  {"<X," + std::string(200, 'K') + ",><C,>"},
                  {{"<X," + std::string(121, 'K'), kCut}, {"<C,>", kComplete}}},
        ParseCase{"OpeningBracketInsideAFrameStartsANewOne",
                  {"<M,A<B,>"},
                  {{"<M,A", kCut}, {"<B,>", kComplete}}}));

// The tail ",600" does not complete the frame, so feed returns nothing until closeOpenFrame hands
// the open frame over as Cut. A second close returns nothing.
TEST(FrameParser, HandsOnAnOpenFrameOnlyWhenTheLineGoesQuiet)
{
    FrameParser parser;
    EXPECT_TRUE(parser.feed("\r<M,HELLO,600").empty());
    EXPECT_TRUE(parser.frameOpen());
    const auto cut = parser.closeOpenFrame();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->shape, FrameShape::Cut);
    EXPECT_EQ(cut->text, "<M,HELLO,600");
    EXPECT_FALSE(parser.frameOpen());
    EXPECT_FALSE(parser.closeOpenFrame());
    // Bytes after the quiet belong to no frame until the next "<".
    EXPECT_EQ(parse({"<M,HELLO", ",500,20,127,>"}, true).size(), 1u);
}

// classifyFrame's second argument tells whether the frame was closed with '>'. When it is false,
// the shape is Cut and the fields come from the text that is present. Blank " " and empty ""
// fields keep their positions, and "<C,>" has no fields.
TEST(FrameParser, SplitsFieldsKeepingBlanksAndEmptyOnes)
{
    const DeviceFrame caller = classifyFrame("<D,N0CALL,BOB,123, , ,563,27,76,>", true);
    EXPECT_EQ(caller.command, 'D');
    EXPECT_EQ(caller.fields, (std::vector<std::string>{"N0CALL", "BOB", "123", " ", " ", "563", "27", "76"}));
    EXPECT_EQ(classifyFrame("<M,,500,20,127,>", true).fields, (std::vector<std::string>{"", "500", "20", "127"}));
    EXPECT_TRUE(classifyFrame("<C,>", true).fields.empty());
    const DeviceFrame cut = classifyFrame("<M,TEXT,500,2", false);
    EXPECT_EQ(cut.shape, FrameShape::Cut);
    EXPECT_EQ(cut.fields, (std::vector<std::string>{"TEXT", "500", "2"}));
}

}  // namespace
}  // namespace tarvex
