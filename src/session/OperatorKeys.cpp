/*
 * Turns a contest's catalogue entry and its configuration file into the texts and captions of the
 * operator's keys. It also maps key presses and caption clicks to what should be sent.
 * initialKeyCaptions supplies captions before anything is loaded; loadMessageSlots then fills
 * MessageSlots and the key hints together, looking up config lines keyed by the contest's prefix
 * plus a slot name. The exchange and request functions read only the contest id and the loaded
 * slots and return values for the caller to apply. No state is kept between calls.
 */
#include "session/OperatorKeys.h"

#include "common/Prompter.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "pools/CallUtilities.h"

namespace tarvex {

namespace {

// A single limit shared by both exchange texts.
constexpr std::size_t kExchangeLimit = 100;

// For example, "CQ TEST" becomes "SEND: CQ TEST".
std::string hintFor(std::string_view text)
{
    return std::string(kHintPrefix) + std::string(text);
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// Index 0 is F1 and index 11 is F12. F4 shows only its prefix until the operator's call is known.
// Every hint is empty except F12's, and loading never sets F5's hint.
std::array<KeyCaptionModel, kFunctionKeyCount> initialKeyCaptions(ContestId contest)
{
    const ContestInfo& info = contestInfo(contest);
    std::array<KeyCaptionModel, kFunctionKeyCount> keys;
    keys[0].caption = kF1Caption;
    keys[1].caption = kF2Caption;
    keys[2].caption = kF3Caption;
    keys[3].caption = kF4CaptionPrefix;
    keys[4].caption = kF5Caption;
    keys[5].caption = kF6Caption;
    keys[6].caption = kF7Caption;
    keys[7].caption = info.f8.caption;
    keys[8].caption = info.f9.caption;
    keys[9].caption = info.f10.caption;
    keys[10].caption = info.f11.caption;
    keys[11].caption = kF12Caption;
    keys[11].hint = kF12Hint;
    return keys;
}

// The function returns false before touching slots or keys if the file is missing or fails
// validation. If ATUTRIG fails, cq, ex, tu, atu and the F1 to F3 hints have already changed, while
// everything after keeps its old value.
bool loadMessageSlots(ContestId contest, const std::filesystem::path& configFile,
                      const std::filesystem::path& tagsFile, Prompter& prompter, MessageSlots& slots,
                      std::array<KeyCaptionModel, kFunctionKeyCount>& keys)
{
    if (!fileExists(configFile) || !validateConfigFile(configFile, tagsFile, prompter))
        return false;
    const ContestInfo& info = contestInfo(contest);
    const std::vector<std::string> lines = readLinesOrEmpty(configFile);
    // messageKey prepends the contest prefix, so in CWT the slot "CQ" is looked up as
    // "MSG_CWT_CQ".
    const auto slot = [&](std::string_view name) { return lookupConfigValue(lines, info.messageKey(name)); };

    slots.cq = slot("CQ");
    keys[0].hint = hintFor(slots.cq);
    slots.ex = slot("EX");
    keys[1].hint = hintFor(slots.ex);
    slots.tu = slot("TU");
    slots.atu = slot("ATU");
    keys[2].hint = hintFor(slots.tu);
    const std::string trigger = slot("ATUTRIG");
    // An empty optional means the trigger text is not a whole number; it is reported and loading
    // stops.
    const auto number = parseInteger(trigger);
    if (!number) {
        prompter.error(conversionErrorText(trigger));
        return false;
    }
    slots.atuTrigger = static_cast<int>(*number);

    slots.ownCall = ownCallFromCq(slots.cq);
    keys[3].caption = std::string(kF4CaptionPrefix) + slots.ownCall;
    keys[3].hint = hintFor(slots.ownCall);
    // AGN is fixed here and is never read from the configuration.
    slots.agn = "AGN";
    keys[5].caption = kF6Caption;
    keys[5].hint = hintFor(slots.agn);
    slots.reqCall = slot("REQCALL");
    keys[6].caption = kF7Caption;
    keys[6].hint = hintFor(slots.reqCall);

    // F8 to F11 map to keys 7 to 10 and to requests 0 to 3. An empty slot, such as ARRL DX F8,
    // leaves the text empty without a lookup. A non-empty fixed hint replaces the "SEND: " hint.
    const std::array<const FunctionKeyRequest*, 4> requests{&info.f8, &info.f9, &info.f10, &info.f11};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const FunctionKeyRequest& request = *requests[i];
        slots.requests[i] = request.slot.empty() ? std::string() : slot(request.slot);
        keys[7 + i].caption = request.caption;
        keys[7 + i].hint = request.hint.empty() ? hintFor(slots.requests[i]) : request.hint;
    }
    return true;
}

std::string ownCallFromCq(std::string_view cq)
{
    // Yields an empty string when the CQ text contains nothing that lastCallInText accepts.
    return lastCallInText(cq).value_or(std::string());
}

// Trace for ARRL DX with call "k1abc", sent "599" and ex "100": ex lacks "5NN" and sent holds
// "599", so the text is "k1abc 5NN100" and the result is "K1ABC 5NN100". In default contests the
// sent field is ignored and the result is just call, a space, and ex.
std::string keyboardExchangeText(ContestId contest, std::string_view call, std::string_view sent, std::string_view ex)
{
    const std::string c(call), s(sent), x(ex);
    std::string text;
    switch (contest) {
    case ContestId::ArrlDx:
    case ContestId::Wpx:
        if (contains(x, "5NN"))
            text = contains(s, "599") ? c + " " + x : c + " " + s + " " + x;
        else
            text = contains(s, "599") ? c + " 5NN" + x : c + " " + s + " " + x;
        break;
    case ContestId::ArrlSs:
    case ContestId::CwOpen:
        text = c + " " + s + " " + x;
        break;
    default:
        text = c + " " + x;
        break;
    }
    // The text is cut before it is upper-cased, and the limit counts the call and the separators.
    return toUpper(cutTo(text, kExchangeLimit));
}

// WPX falls to the default case here, unlike the keyboard version, so only ex is returned.
std::string captionExchangeText(ContestId contest, std::string_view sent, std::string_view ex)
{
    const std::string s(sent), x(ex);
    std::string text;
    switch (contest) {
    case ContestId::ArrlDx:
        if (contains(x, "5NN"))
            text = contains(s, "599") ? x : s + " " + x;
        else
            text = contains(s, "599") ? "5NN" + x : s + " " + x;
        break;
    case ContestId::ArrlSs:
    case ContestId::CwOpen:
        text = s + " " + x;
        break;
    default:
        // WPX: the engine first sets the EX slot to "5NN " and the serial number.
        text = x;
        break;
    }
    return cutTo(text, kExchangeLimit);
}

// Keys 6 to 11 mean F6 to F11, and focus values 0 to 3 are ebQso1 to ebQso4. The inner switches
// list every ContestId, so an id outside the enum breaks out and yields nullopt.
std::optional<RequestAction> keyboardRequest(ContestId contest, int key, const MessageSlots& slots)
{
    const std::string& f8 = slots.requests[0];
    const std::string& f9 = slots.requests[1];
    switch (key) {
    case 6: return RequestAction{slots.agn, Request::Again, Fill::Agains, kNoField};
    case 7: return RequestAction{slots.reqCall, Request::Call, Fill::Call, 0};
    case 8:
        switch (contest) {
        case ContestId::Cwt: return RequestAction{f8, Request::Name, Fill::Name, 1};
        case ContestId::CwOpen: return RequestAction{f8, Request::Name, Fill::Name, 3};
        case ContestId::Naqp: return RequestAction{f8, Request::Name, Fill::Name, 1};
        case ContestId::Bwqp: return RequestAction{f8, Request::Name, Fill::Name, 2};
        case ContestId::ArrlFd: return RequestAction{f8, Request::Class, Fill::Class, 1};
        case ContestId::ArrlSs: return RequestAction{f8, Request::Number, Fill::Number, 2};
        case ContestId::ArrlDx:
        // ARRL DX and WPX F8 send their text with no frame and no fill, and focus stays where it
        // was.
        case ContestId::Wpx: return RequestAction{f8, std::nullopt, std::nullopt, kNoField};
        }
        break;
    case 9:
        switch (contest) {
        case ContestId::Cwt: return RequestAction{f9, Request::MemberNumber, Fill::Number, 2};
        case ContestId::CwOpen: return RequestAction{f9, Request::Number, Fill::Number, 2};
        case ContestId::Bwqp: return RequestAction{f9, Request::Number, Fill::Number, 3};
        case ContestId::Naqp: return RequestAction{f9, Request::Location, Fill::Qth, 2};
        case ContestId::ArrlFd: return RequestAction{f9, Request::Location, Fill::Section, 2};
        case ContestId::ArrlSs: return RequestAction{f9, Request::Location, Fill::Section, 2};
        case ContestId::ArrlDx: return RequestAction{f9, Request::Power, Fill::Power, 3};
        // WPX F9 sends the Again frame but charges a Number fill.
        case ContestId::Wpx: return RequestAction{f9, Request::Again, Fill::Number, 2};
        }
        break;
    case 10:
        if (contest == ContestId::ArrlSs)
            return RequestAction{slots.requests[2], Request::Precedence, Fill::Precedence, 3};
        return std::nullopt;
    case 11:
        if (contest == ContestId::ArrlSs)
            return RequestAction{slots.requests[3], Request::Check, Fill::Check, 3};
        return std::nullopt;
    default:
        break;
    }
    return std::nullopt;
}

// Caption clicks never move the focus. The contest only chooses whether F9 and F11 charge a fill,
// and a key outside 6 to 11 returns an empty message with no frame.
RequestAction captionRequest(ContestId contest, int key, const MessageSlots& slots)
{
    // These are the contests whose F11 caption click charges a Number fill.
    const bool numberContest = contest == ContestId::CwOpen || contest == ContestId::Bwqp || contest == ContestId::Wpx;
    switch (key) {
    case 6: return {slots.agn, Request::Again, Fill::Agains, kNoField};
    case 7: return {slots.reqCall, std::nullopt, std::nullopt, kNoField};
    case 8: return {slots.requests[0], Request::Again, Fill::Agains, kNoField};
    case 9:
        // The Name frame is sent in every contest, but the fill is charged only in contests that
        // isNameContest accepts.
        return {slots.requests[1], Request::Name, isNameContest(contest) ? std::optional(Fill::Name) : std::nullopt,
                kNoField};
    case 10: return {slots.requests[2], Request::Call, Fill::Call, kNoField};
    case 11:
        return {slots.requests[3], Request::Number, numberContest ? std::optional(Fill::Number) : std::nullopt,
                kNoField};
    default: return {};
    }
}

}  // namespace tarvex
