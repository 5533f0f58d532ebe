#include "keyer/CallerReplies.h"

#include <initializer_list>
#include <vector>

#include "common/Text.h"

namespace tarvex {

namespace {

// A piece of what the caller sends: its call or one of the exchange positions of its D frame.
enum class Piece { Call, X1, X2, X3, X4 };

struct ElementRule {
    Request request;
    Piece piece;
};

struct ReplyRule {
    ContestId contest;
    std::vector<Piece> exchangeOrder;
    std::vector<ElementRule> elements;
};

// The caller's side of each contest: what it sends as its exchange, in the order heard on the air,
// and which element each request frame asks for. The D frame's positions, as the program fills them:
//   CWT       name, number (or QTH)   -> "BOB 123"              N name, F number
//   ARRL DX   "5NN", power            -> "5NN KW"               W power
//   CW Open   name, serial            -> "123 BOB"              N name, R serial
//   NAQP      name, QTH               -> "BOB LA"               N name, Q QTH
//   Field Day class, section          -> "3A LA"                L class, Q section
//   SS        serial, prec, check, sec-> "123 A N0CALL 57 LA"   R serial, P prec, K check, Q section
//   BWQP      "5NN", name, number     -> "5NN BOB 123"          N name, R number
//   WPX       "5NN", serial           -> "5NN 123"              (the program asks with A: repeat)
const std::vector<ReplyRule>& replyRules()
{
    using enum Piece;
    static const std::vector<ReplyRule> rules{
        {ContestId::Cwt, {X1, X2}, {{Request::Name, X1}, {Request::MemberNumber, X2}, {Request::Number, X2}}},
        {ContestId::ArrlDx, {X1, X2}, {{Request::Power, X2}}},
        {ContestId::CwOpen, {X2, X1}, {{Request::Name, X1}, {Request::Number, X2}}},
        {ContestId::Naqp, {X1, X2}, {{Request::Name, X1}, {Request::Location, X2}}},
        {ContestId::ArrlFd, {X1, X2}, {{Request::Class, X1}, {Request::Location, X2}}},
        {ContestId::ArrlSs,
         {X1, X2, Call, X3, X4},
         {{Request::Number, X1}, {Request::Precedence, X2}, {Request::Check, X3}, {Request::Location, X4}}},
        {ContestId::Bwqp, {X1, X2, X3}, {{Request::Name, X2}, {Request::Number, X3}, {Request::MemberNumber, X3}}},
        {ContestId::Wpx, {X1, X2}, {{Request::Number, X2}}},
    };
    return rules;
}

const ReplyRule* ruleOf(std::optional<ContestId> contest)
{
    if (!contest)
        return nullptr;
    for (const ReplyRule& rule : replyRules())
        if (rule.contest == *contest)
            return &rule;
    return nullptr;
}

std::string pieceText(Piece piece, const CallerStation& station)
{
    if (piece == Piece::Call)
        return trim(station.call);
    return trim(station.exchange[static_cast<std::size_t>(piece) - 1]);
}

std::string joinPieces(const std::vector<Piece>& pieces, const CallerStation& station)
{
    std::string text;
    for (const Piece piece : pieces) {
        const std::string part = pieceText(piece, station);
        if (part.empty())
            continue;  // an unused position holds a blank
        if (!text.empty())
            text.push_back(' ');
        text += part;
    }
    return text;
}

}  // namespace

std::string exchangeReply(std::optional<ContestId> contest, const CallerStation& station)
{
    if (const ReplyRule* rule = ruleOf(contest))
        return joinPieces(rule->exchangeOrder, station);
    return joinPieces({Piece::X1, Piece::X2, Piece::X3, Piece::X4}, station);
}

std::string requestReply(std::optional<ContestId> contest, Request request, const CallerStation& station)
{
    if (request == Request::Call)
        return trim(station.call);
    if (const ReplyRule* rule = ruleOf(contest))
        for (const ElementRule& element : rule->elements)
            if (element.request == request) {
                std::string text = pieceText(element.piece, station);
                if (!text.empty())
                    return text;
            }
    return exchangeReply(contest, station);
}

std::optional<ContestId> contestFromDeviceName(std::string_view name)
{
    const std::string wanted = trim(name);
    for (const ContestId id : kAllContests)
        if (equalsIgnoreCase(wanted, contestInfo(id).upperName))
            return id;
    return std::nullopt;
}

std::string contestSettingText(std::optional<ContestId> contest)
{
    return contest ? contestInfo(*contest).upperName : std::string("NONE");
}

}  // namespace tarvex
