#pragma once
// What the device's caller sends, per contest: its exchange in the contest's natural order, and
// the element each request frame asks for. The caller's data are the fields of its D frame. The
// one table of these choices lives in CallerReplies.cpp. Stateless; callable from any thread.

#include <array>
#include <optional>
#include <string>

#include "device/Frames.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

// The station of the latest D frame: its call, the four exchange positions x1..x4 (blanks are
// unused positions) and its signal.
struct CallerStation {
    std::string call;
    std::array<std::string, 4> exchange;
    int pitchHz = 600;
    int wpm = 25;
    int level = 63;
};

// The exchange the caller sends after the operator's exchange to its own call. With no contest
// selected the caller sends the used positions in frame order.
std::string exchangeReply(std::optional<ContestId> contest, const CallerStation& station);

// The element a request frame asks for ("BOB" for <N,> in CWOps CWT). A request that names no
// element of the contest (or no contest selected) gets the whole exchange. <C,> gives the call;
// <A,> is not an element (the device repeats what the caller sent last).
std::string requestReply(std::optional<ContestId> contest, Request request, const CallerStation& station);

// The contest matching an I frame's name (the catalogue's upper-case names, case ignored).
std::optional<ContestId> contestFromDeviceName(std::string_view name);

// The text keyed for <T,>: the contest setting, "NONE" before any contest was selected.
std::string contestSettingText(std::optional<ContestId> contest);

}  // namespace tarvex
