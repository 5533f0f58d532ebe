#pragma once
// The rules behind the operator's keys: the message slots of a contest loaded from the
// configuration, the exchange texts the keyboard and the F2 caption send, the request keys and
// the caption clicks (message, request frame, fill counter, focus). Stateless functions over plain
// data; the session engine applies them. Main thread only.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "device/Frames.h"
#include "session/Callers.h"
#include "session/ContestCatalogue.h"
#include "session/MainWindowModel.h"

namespace tarvex {

class Prompter;

// The texts the keys send in the current contest.
struct MessageSlots {
    std::string cq;
    std::string ex;
    std::string tu;
    std::string atu;
    int atuTrigger = 0;
    std::string ownCall;
    std::string agn = "AGN";
    std::string reqCall;
    std::array<std::string, 4> requests;  // the F8, F9, F10 and F11 texts
};

// The captions and hints of F1..F12 before any loading.
std::array<KeyCaptionModel, kFunctionKeyCount> initialKeyCaptions(ContestId contest);

// Loads the slots, captions and hints in their order, only when the configuration exists and
// passes validation. An ATUTRIG that is not a whole number is reported and the slots after it keep
// their previous values. Returns false when nothing or not everything was loaded.
bool loadMessageSlots(ContestId contest, const std::filesystem::path& configFile,
                      const std::filesystem::path& tagsFile, Prompter& prompter, MessageSlots& slots,
                      std::array<KeyCaptionModel, kFunctionKeyCount>& keys);

// The operator's call: the last word of the CQ message that looks like a call, cut to 12.
std::string ownCallFromCq(std::string_view cq);

// The exchange of F2 and of Enter with only the call entered (upper-cased, at most 100
// characters). call = ebQso1, sent = ebQso2, ex = the EX slot.
std::string keyboardExchangeText(ContestId contest, std::string_view call, std::string_view sent, std::string_view ex);
// The exchange of a click on the F2 caption (not upper-cased, at most 100 characters).
std::string captionExchangeText(ContestId contest, std::string_view sent, std::string_view ex);

// What a request key or caption does after its message.
struct RequestAction {
    std::string message;                // the text sent first
    std::optional<Request> frame;       // sent 125 ms later
    std::optional<Fill> fill;           // charged to the current caller
    int focus = kNoField;               // the field focused afterwards; kNoField: the last focused
};

// F6 to F11 from the keyboard; nothing for F10 and F11 outside ARRL SS.
std::optional<RequestAction> keyboardRequest(ContestId contest, int key, const MessageSlots& slots);
// Clicks on the F6 to F11 captions (F7 sends its message only).
RequestAction captionRequest(ContestId contest, int key, const MessageSlots& slots);

}  // namespace tarvex
