#pragma once
// Every frame the program writes to the keyer/sound device, composed byte for byte: "<", the
// command letter, ",", each field followed by ",", then ">". Also the three level scalings and the
// cuts each frame is composed under. Stateless; callable from any thread.

#include <string>
#include <string_view>

namespace tarvex {

// Level scalings, computed in double precision and rounded down (100 % gives 254: the product
// 100 x 2.55 falls just below 255).
int messageLevel(int percent);      // floor(p x 2.55): operator's messages, sign-in, setup "Send"
int callerLevel(int volumePercent); // floor(v x 2.55 / 2): caller frames, written into pool lines
int calibrationLevel(int percent);  // floor(h x 2.55), h = p / 2 toward zero: V, Z and calibration M

inline constexpr std::size_t kMessageFrameLimit = 120;
inline constexpr std::size_t kCallerFrameLimit = 60;
inline constexpr std::size_t kContestFrameLimit = 100;
inline constexpr std::size_t kVolumeFrameLimit = 120;

// <M,text,pitch,speed,level,>, each piece appended only as far as it fits in 120 characters, so a
// long text gives a cut frame without its closing ">".
std::string messageFrame(std::string_view text, int pitch, int speed, int level);

// The four exchange positions of a caller frame; an unused one holds a single blank.
struct CallerExchange {
    std::string x1 = " ", x2 = " ", x3 = " ", x4 = " ";
};
// <D,call,x1,x2,x3,x4,pitch,speed,level,> cut to `limit` characters.
std::string callerFrame(std::string_view call, const CallerExchange& exchange, int pitch, int speed, int level,
                        std::size_t limit = kCallerFrameLimit);

// <I,name,>, the whole frame upper-cased, at most 100 characters.
std::string contestFrame(std::string_view upperName);

// <X,call,> with the call field's text unchanged.
std::string exchangeSentFrame(std::string_view typedCall);

// <G,nn,> for the eleven Farnsworth percentages 100, 95, ..., 50; any other value gives <G,100,>.
std::string farnsworthFrame(int percent);

// <E,mode,polarity,>: "SINGLELEVER" (or anything unknown) gives S, "DUAL_IAMBIC_A" A,
// "DUAL_IAMBIC_B" B; "REVERSE" gives R, anything else N.
std::string keyerFrame(std::string_view keyingMode, std::string_view paddlePolarity);

std::string masterVolumeFrame(int level);       // <Z,level,>
std::string calibrationVolumeFrame(int level);  // <V,level,>
std::string calibrationMessageFrame(int level); // <M,VVV,500,20,level,>
std::string checkContestMessageFrame();         // <M, ,500,20,100,>

// The frames without fields.
enum class Request : char {
    Again = 'A',          // AGN, and number in WPX
    Call = 'C',           // callers send their call
    Name = 'N',
    Class = 'L',
    Number = 'R',
    MemberNumber = 'F',   // CWT number, or the QTH a non-member sends
    Location = 'Q',
    Power = 'W',
    Precedence = 'P',
    Check = 'K',
};
std::string requestFrame(Request request);
std::string haltFrame();          // <H,>
std::string showContestFrame();   // <T,>
std::string sessionOpenFrame();   // <O,>
std::string sessionCloseFrame();  // <B,>

}  // namespace tarvex
