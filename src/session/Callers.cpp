/*
 * Builds per-contest caller objects from comma-separated lines, checks the operator's logged
 * entries against each caller's true data, and formats the lines of the scored log. Each
 * constructor calls readCommon for the call, pitch, speed and volume, then reads its own exchange
 * tokens from index 2 on. log stamps the time, stores and compares the call, then calls the
 * contest's logExchange for the rest. addFill counts call and agains requests in the base class
 * and sends all other requests to the subclass's fillCounter. scoredLine, fillLine and
 * notLoggedLine each return an empty string unless the caller's responded and logged flags allow
 * that line.
 */
#include "session/Callers.h"

#include "common/Text.h"
#include "pools/CallUtilities.h"

namespace tarvex {

namespace {

// Calls and names are cut to these widths when read and when logged, so the comparisons use the
// cut text.
constexpr std::size_t kCallWidth = 12;
constexpr std::size_t kNameWidth = 12;

// An index past the end yields an empty string instead of reading out of range, so a short line
// leaves the missing fields empty.
std::string token(const std::vector<std::string>& tokens, std::size_t index)
{
    return index < tokens.size() ? tokens[index] : std::string();
}

long long integerToken(const std::vector<std::string>& tokens, std::size_t index)
{
    return leadingInteger(token(tokens, index));
}

// Empty pieces are skipped in the split, so an empty field in a line moves every later token down
// one position.
std::vector<std::string> tokensOf(std::string_view line)
{
    return splitSkippingEmpty(line, ',');
}

// Readers of a frame skip empty fields, so a field without content travels as one blank; an empty
// one would shift the pitch, speed and level into the wrong places.
std::string framePosition(std::string text)
{
    return text.empty() ? std::string(" ") : text;
}

}  // namespace

// ---- TCaller -------------------------------------------------------------------------------

void TCaller::readCommon(const std::vector<std::string>& tokens)
{
    // Token 1 is the call; tokens 6, 7 and 8 (zero-based) are pitch, speed and volume, narrowed
    // from long long to int.
    m_call = cutTo(token(tokens, 1), kCallWidth);
    m_pitch = static_cast<int>(integerToken(tokens, 6));
    m_speed = static_cast<int>(integerToken(tokens, 7));
    m_volume = static_cast<int>(integerToken(tokens, 8));
}

// Every empty exchange position and an empty call become a single blank; the pitch sent is
// absolute, e.g. base 600 plus offset 50 gives 650.
std::string TCaller::deviceFrame(int pitchBase, std::size_t limit) const
{
    CallerExchange positions = exchange();
    for (std::string* position : {&positions.x1, &positions.x2, &positions.x3, &positions.x4})
        *position = framePosition(std::move(*position));
    return callerFrame(framePosition(m_call), positions, pitchBase + m_pitch, m_speed, m_volume, limit);
}

bool TCaller::hasCall(std::string_view text) const
{
    return equalsIgnoreCase(m_call, text);
}

// The time stamped here is overwritten by log when the caller is logged.
void TCaller::markResponded(const CivilTime& utcNow)
{
    m_responded = true;
    m_time = utcNow;
}

// m_loggedCall is set before logExchange runs, because the ARRL SS logExchange reads it; m_logged
// is set only after every flag is computed.
void TCaller::log(const LogEntries& entries, const CivilTime& utcNow)
{
    m_time = utcNow;
    m_loggedCall = cutTo(entries.call, kCallWidth);
    m_callCorrect = equalsIgnoreCase(m_loggedCall, m_call);
    logExchange(entries);
    m_logged = true;
}

// Call and agains requests use the base counters without asking the subclass; any other request
// the contest does not keep returns false and changes nothing.
bool TCaller::addFill(Fill fill)
{
    int* counter = fill == Fill::Call ? &m_callFills : fill == Fill::Agains ? &m_agains : fillCounter(fill);
    if (!counter)
        return false;
    ++*counter;
    return true;
}

// Needs the logged flag and a correct call first, then every element of the contest; the bonus
// name is not among the elements.
bool TCaller::fullyCorrect() const
{
    if (!m_logged || !m_callCorrect)
        return false;
    for (const ElementState& state : elements())
        if (!state.correct)
            return false;
    return true;
}

bool TCaller::fillFree() const
{
    return m_logged && m_callFills == 0 && m_agains == 0;
}

// Sums the call fills, the agains and the fills of each of the contest's elements.
int TCaller::totalFills() const
{
    int total = m_callFills + m_agains;
    for (const ElementState& state : elements())
        total += state.fills;
    return total;
}

// The whole line is upper-cased, true values and logged entries alike.
std::string TCaller::scoredLine() const
{
    if (!m_responded || !m_logged)
        return {};
    return toUpper(formatDateHourMinute(m_time) + scoredFields() + signalFields());
}

// Empty unless responded, not fill-free (the virtual check, so the ARRL DX and BWQP extras count)
// and with at least one fill; e.g. volume 100 gives vol% 100*100/256 = 39 by integer division.
std::string TCaller::fillLine() const
{
    if (!m_responded || fillFree() || totalFills() <= 0)
        return {};
    return m_call + "," + std::to_string(m_speed) + "," + std::to_string(m_pitch) + "," +
           std::to_string(volumePercent()) + "," + std::to_string(totalFills());
}

std::string TCaller::notLoggedLine() const
{
    if (!m_responded || m_logged)
        return {};
    // Two-space indent, then the time stamp, " UTC " and the call.
    return "  " + formatDateHourMinute(m_time) + " UTC " + m_call;
}

std::string TCaller::signalFields() const
{
    // Base widths are 5 for speed and 6 for pitch; ARRL DX and ARRL SS override them.
    return signalFields(5, 6);
}

std::string TCaller::signalFields(std::size_t speedWidth, std::size_t pitchWidth) const
{
    // Each column is a blank followed by the value padded to its width; vol% takes 6 and each fill
    // count 8.
    return column(std::to_string(m_speed), speedWidth) + column(std::to_string(m_pitch), pitchWidth) +
           column(std::to_string(volumePercent()), 6) + column(std::to_string(m_callFills), 8) +
           column(std::to_string(m_agains), 8);
}

std::string TCaller::marked(std::string_view value, bool correct, std::size_t width)
{
    // The "*" is appended before padding, so it counts toward the width.
    return padToWidth(correct ? std::string(value) : std::string(value) + "*", width);
}

std::string TCaller::column(std::string_view value, std::size_t width)
{
    return " " + padToWidth(value, width);
}

std::string TCaller::numberText(long long value)
{
    // The number as decimal text, cut to 5 characters.
    return cutTo(std::to_string(value), 5);
}

std::string TNameCaller::markedName(std::size_t width) const
{
    // "*" takes precedence over "+": a wrong name shows "*" even when the bonus name was right.
    const std::string mark = !m_nameCorrect ? "*" : m_bonusCorrect ? "+" : "";
    return padToWidth(m_loggedName + mark, width);
}

// ---- CWT: name, then member number or (for a non-member) QTH ---------------------------------

TCWTCaller::TCWTCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    m_name = cutTo(trim(token(tokens, 2)), kNameWidth);
    // Token 3 holds either a member number or a QTH; a leading integer of 0 marks a non-member,
    // whose text is kept as a 4-character QTH, so a member number of 0 cannot be told apart from a
    // QTH.
    const std::string numberOrQth = trim(token(tokens, 3));
    m_number = leadingInteger(numberOrQth);
    if (m_number == 0)
        m_qth = cutTo(numberOrQth, 4);
}

CallerExchange TCWTCaller::exchange() const
{
    // Sends the member number when there is one, else the QTH; the last two positions are blank.
    return {m_name, m_number != 0 ? std::to_string(m_number) : m_qth, " ", " "};
}

std::vector<ElementState> TCWTCaller::elements() const
{
    return {{Element::Name, m_nameCorrect, m_nameFills}, {Element::Number, m_numberCorrect, m_numberFills}};
}

void TCWTCaller::logExchange(const LogEntries& entries)
{
    // The check depends on the caller's true kind: a member compares the entered leading integer,
    // a non-member compares the whole entry against the QTH, ignoring case.
    const long long enteredNumber = leadingInteger(entries.numberOrQth);
    m_numberCorrect = m_number != 0 ? enteredNumber == m_number : equalsIgnoreCase(entries.numberOrQth, m_qth);
    m_loggedNumber = enteredNumber;
    // The logged QTH is kept only when the entry has no leading number.
    m_loggedQth = enteredNumber != 0 ? std::string() : cutTo(entries.numberOrQth, 4);
    m_loggedName = cutTo(entries.name, kNameWidth);
    // The whole entry is compared with the name as cut to 12 characters, so an entry longer than
    // 12 never matches.
    m_nameCorrect = toUpper(entries.name) == toUpper(m_name);
    m_loggedBonusName = cutTo(toUpper(entries.bonusName), kNameWidth);
    m_bonusCorrect = equalsIgnoreCase(m_loggedBonusName, m_name);
}

int* TCWTCaller::fillCounter(Fill fill)
{
    return fill == Fill::Name ? &m_nameFills : fill == Fill::Number ? &m_numberFills : nullptr;
}

std::string TCWTCaller::scoredFields() const
{
    const std::string trueNumber = m_number != 0 ? std::to_string(m_number) : m_qth;
    // The logged column shows the logged number as up to 5 digits, or the logged QTH when no
    // number was entered.
    const std::string loggedNumber = m_loggedNumber != 0 ? numberText(m_loggedNumber) : m_loggedQth;
    return column(m_call, 12) + column(m_name, 14) + column(trueNumber, 7) + " " +
           marked(m_loggedCall, m_callCorrect, 13) + " " + markedName(13) + " " +
           marked(loggedNumber, m_numberCorrect, 12);
}

// ---- ARRL DX: RST and power -----------------------------------------------------------------

TArrlDXCaller::TArrlDXCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    // Unlike CWT, these tokens are not trimmed before cutting.
    m_rst = cutTo(token(tokens, 2), 3);
    m_power = cutTo(token(tokens, 3), 4);
}

CallerExchange TArrlDXCaller::exchange() const
{
    // Always sends "5NN" and the power; the stored RST is never sent.
    return {"5NN", m_power, " ", " "};
}

std::vector<ElementState> TArrlDXCaller::elements() const
{
    return {{Element::Power, m_powerCorrect, m_powerFills}};
}

bool TArrlDXCaller::fillFree() const
{
    // Power requests also make an ARRL DX caller not fill-free.
    return TCaller::fillFree() && m_powerFills == 0;
}

void TArrlDXCaller::logExchange(const LogEntries& entries)
{
    // The logged RST is stored and shown but has no correctness flag and is not an element.
    m_loggedRst = cutTo(entries.rst, 3);
    m_loggedPower = cutTo(entries.power, 4);
    m_powerCorrect = equalsIgnoreCase(m_loggedPower, m_power);
}

int* TArrlDXCaller::fillCounter(Fill fill)
{
    return fill == Fill::Power ? &m_powerFills : nullptr;
}

std::string TArrlDXCaller::scoredFields() const
{
    // The logged power follows the logged RST column directly.
    return column(m_call, 12) + column(m_rst, 5) + column(m_power, 6) + " " + marked(m_loggedCall, m_callCorrect, 13) +
           column(m_loggedRst, 5) + marked(m_loggedPower, m_powerCorrect, 6);
}

std::string TArrlDXCaller::signalFields() const
{
    // ARRL DX uses speed width 3 and pitch width 5.
    return TCaller::signalFields(3, 5);
}

// ---- CW Open: serial number and name --------------------------------------------------------

TCWOCaller::TCWOCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    m_name = cutTo(token(tokens, 2), kNameWidth);
    // Token 3 is the serial number, kept as an integer.
    m_number = integerToken(tokens, 3);
}

CallerExchange TCWOCaller::exchange() const
{
    return {m_name, std::to_string(m_number), " ", " "};
}

std::vector<ElementState> TCWOCaller::elements() const
{
    return {{Element::Name, m_nameCorrect, m_nameFills}, {Element::Number, m_numberCorrect, m_numberFills}};
}

void TCWOCaller::logExchange(const LogEntries& entries)
{
    // The number is compared as an integer; the name is upper-cased and cut before the
    // case-insensitive compare.
    m_loggedNumber = leadingInteger(entries.number);
    m_numberCorrect = m_loggedNumber == m_number;
    m_loggedName = cutTo(toUpper(entries.name), kNameWidth);
    m_nameCorrect = equalsIgnoreCase(m_loggedName, m_name);
    m_loggedBonusName = cutTo(toUpper(entries.bonusName), kNameWidth);
    m_bonusCorrect = equalsIgnoreCase(m_loggedBonusName, m_name);
}

int* TCWOCaller::fillCounter(Fill fill)
{
    return fill == Fill::Name ? &m_nameFills : fill == Fill::Number ? &m_numberFills : nullptr;
}

std::string TCWOCaller::scoredFields() const
{
    return column(m_call, 12) + column(m_name, 14) + column(std::to_string(m_number), 7) + " " +
           marked(m_loggedCall, m_callCorrect, 13) + " " + markedName(13) + " " +
           marked(numberText(m_loggedNumber), m_numberCorrect, 12);
}

// ---- NAQP: name and QTH ---------------------------------------------------------------------

TNAQPCaller::TNAQPCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    m_name = cutTo(token(tokens, 2), kNameWidth);
    // The QTH is cut to 4 characters.
    m_qth = cutTo(token(tokens, 3), 4);
}

CallerExchange TNAQPCaller::exchange() const
{
    return {m_name, m_qth, " ", " "};
}

std::vector<ElementState> TNAQPCaller::elements() const
{
    return {{Element::Name, m_nameCorrect, m_nameFills}, {Element::Qth, m_qthCorrect, m_qthFills}};
}

void TNAQPCaller::logExchange(const LogEntries& entries)
{
    m_loggedName = cutTo(entries.name, kNameWidth);
    // The whole entries are compared against the cut true values, while the stored logged values
    // are cut.
    m_nameCorrect = equalsIgnoreCase(entries.name, m_name);
    m_loggedQth = cutTo(entries.qth, 4);
    m_qthCorrect = equalsIgnoreCase(entries.qth, m_qth);
    m_loggedBonusName = cutTo(toUpper(entries.bonusName), kNameWidth);
    m_bonusCorrect = equalsIgnoreCase(m_loggedBonusName, m_name);
}

int* TNAQPCaller::fillCounter(Fill fill)
{
    return fill == Fill::Name ? &m_nameFills : fill == Fill::Qth ? &m_qthFills : nullptr;
}

std::string TNAQPCaller::scoredFields() const
{
    // The logged QTH follows the marked name directly, with no separating blank.
    return column(m_call, 12) + column(m_name, 14) + column(m_qth, 6) + " " + marked(m_loggedCall, m_callCorrect, 13) +
           " " + markedName(13) + marked(m_loggedQth, m_qthCorrect, 11);
}

// ---- ARRL Field Day: class and section ------------------------------------------------------

TArrlFDCaller::TArrlFDCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    // Class and section are both cut to 4 characters.
    m_class = cutTo(token(tokens, 2), 4);
    m_section = cutTo(token(tokens, 3), 4);
}

CallerExchange TArrlFDCaller::exchange() const
{
    return {m_class, m_section, " ", " "};
}

std::vector<ElementState> TArrlFDCaller::elements() const
{
    return {{Element::Class, m_classCorrect, m_classFills}, {Element::Section, m_sectionCorrect, m_sectionFills}};
}

void TArrlFDCaller::logExchange(const LogEntries& entries)
{
    m_loggedClass = cutTo(entries.fdClass, 4);
    // As in NAQP, the whole entry is compared, not the cut stored value.
    m_classCorrect = equalsIgnoreCase(entries.fdClass, m_class);
    m_loggedSection = cutTo(entries.section, 4);
    m_sectionCorrect = equalsIgnoreCase(entries.section, m_section);
}

int* TArrlFDCaller::fillCounter(Fill fill)
{
    return fill == Fill::Class ? &m_classFills : fill == Fill::Section ? &m_sectionFills : nullptr;
}

std::string TArrlFDCaller::scoredFields() const
{
    // The logged class carries no mark; its error shows in the errors log and the counts.
    return column(m_call, 12) + column(m_class, 6) + column(m_section, 6) + " " +
           marked(m_loggedCall, m_callCorrect, 13) + column(m_loggedClass, 7) +
           marked(m_loggedSection, m_sectionCorrect, 6);
}

// ---- ARRL Sweepstakes: number, precedence, check, section -----------------------------------

TArrlSSCaller::TArrlSSCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    // Tokens 2 to 5 are number, precedence (1 character), check (2) and section (4); pitch, speed
    // and volume still come from tokens 6 to 8.
    m_number = integerToken(tokens, 2);
    m_precedence = cutTo(token(tokens, 3), 1);
    m_check = cutTo(token(tokens, 4), 2);
    m_section = cutTo(token(tokens, 5), 4);
}

CallerExchange TArrlSSCaller::exchange() const
{
    // The only contest whose exchange fills all four positions.
    return {std::to_string(m_number), m_precedence, m_check, m_section};
}

std::vector<ElementState> TArrlSSCaller::elements() const
{
    return {{Element::Number, m_numberCorrect, m_numberFills},
            {Element::Precedence, m_precedenceCorrect, m_precedenceFills},
            {Element::Check, m_checkCorrect, m_checkFills},
            {Element::Section, m_sectionCorrect, m_sectionFills}};
}

void TArrlSSCaller::logExchange(const LogEntries& entries)
{
    // A call typed into the combined field has already replaced the call field's text.
    m_loggedCall = toUpper(m_loggedCall);
    // Each element is compared after being cut to the same width as its true value.
    m_loggedNumber = leadingInteger(entries.number);
    m_numberCorrect = m_loggedNumber == m_number;
    m_loggedPrecedence = cutTo(entries.precedence, 1);
    m_precedenceCorrect = equalsIgnoreCase(m_loggedPrecedence, m_precedence);
    m_loggedCheck = cutTo(entries.check, 2);
    m_checkCorrect = equalsIgnoreCase(m_loggedCheck, m_check);
    m_loggedSection = cutTo(entries.section, 4);
    m_sectionCorrect = equalsIgnoreCase(m_loggedSection, m_section);
}

int* TArrlSSCaller::fillCounter(Fill fill)
{
    switch (fill) {
    case Fill::Number: return &m_numberFills;
    case Fill::Precedence: return &m_precedenceFills;
    case Fill::Check: return &m_checkFills;
    case Fill::Section: return &m_sectionFills;
    // Requests this contest does not keep fall through to nullptr, so addFill returns false for
    // them.
    default: return nullptr;
    }
}

std::string TArrlSSCaller::scoredFields() const
{
    // The call column is 13 wide here, against 12 in the other contests.
    return column(m_call, 13) + column(std::to_string(m_number), 7) + column(m_precedence, 3) + column(m_check, 7) +
           column(m_section, 4) + " " + marked(m_loggedCall, m_callCorrect, 12) + " " +
           marked(numberText(m_loggedNumber), m_numberCorrect, 6) + " " +
           marked(m_loggedPrecedence, m_precedenceCorrect, 3) + " " + marked(m_loggedCheck, m_checkCorrect, 7) + " " +
           marked(m_loggedSection, m_sectionCorrect, 5);
}

std::string TArrlSSCaller::signalFields() const
{
    // ARRL SS uses speed width 7 and pitch width 6.
    return TCaller::signalFields(7, 6);
}

// ---- BWQP: report, name, member number ------------------------------------------------------

TBWQPCaller::TBWQPCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    // Report, name and number are trimmed before being cut or parsed.
    m_rst = cutTo(trim(token(tokens, 2)), 3);
    m_name = cutTo(trim(token(tokens, 3)), kNameWidth);
    m_number = leadingInteger(trim(token(tokens, 4)));
}

CallerExchange TBWQPCaller::exchange() const
{
    // The caller's own report is never sent: BWQP callers always give 5NN.
    return {"5NN", m_name, std::to_string(m_number), " "};
}

std::vector<ElementState> TBWQPCaller::elements() const
{
    return {{Element::Name, m_nameCorrect, m_nameFills}, {Element::Number, m_numberCorrect, m_numberFills}};
}

bool TBWQPCaller::fillFree() const
{
    // Number and name requests also make a BWQP caller not fill-free.
    return TCaller::fillFree() && m_numberFills == 0 && m_nameFills == 0;
}

void TBWQPCaller::logExchange(const LogEntries& entries)
{
    m_loggedNumber = leadingInteger(entries.number);
    m_numberCorrect = m_loggedNumber == m_number;
    m_loggedName = cutTo(entries.name, kNameWidth);
    // Compares the whole entries upper-cased, so a name longer than 12 characters fails against
    // the cut true name.
    m_nameCorrect = toUpper(entries.name) == toUpper(m_name);
    m_loggedBonusName = cutTo(toUpper(entries.bonusName), kNameWidth);
    m_bonusCorrect = equalsIgnoreCase(m_loggedBonusName, m_name);
}

int* TBWQPCaller::fillCounter(Fill fill)
{
    return fill == Fill::Name ? &m_nameFills : fill == Fill::Number ? &m_numberFills : nullptr;
}

std::string TBWQPCaller::scoredFields() const
{
    return column(m_call, 12) + column(m_name, 14) + column(std::to_string(m_number), 7) + " " +
           marked(m_loggedCall, m_callCorrect, 13) + " " + markedName(13) + " " +
           marked(numberText(m_loggedNumber), m_numberCorrect, 12);
}

// ---- CQ WW WPX: report and serial number ----------------------------------------------------

TWPXCaller::TWPXCaller(std::string_view line)
{
    const auto tokens = tokensOf(line);
    readCommon(tokens);
    m_rst = cutTo(token(tokens, 2), 3);
    // The serial text is kept as written for sending, while m_number holds its leading integer for
    // the comparison.
    m_serialText = cutTo(token(tokens, 3), 5);
    m_number = leadingInteger(m_serialText);
}

CallerExchange TWPXCaller::exchange() const
{
    return {"5NN", m_serialText, " ", " "};
}

std::vector<ElementState> TWPXCaller::elements() const
{
    // Only the serial number is scored besides the call; the report has no element.
    return {{Element::Number, m_numberCorrect, m_numberFills}};
}

void TWPXCaller::logExchange(const LogEntries& entries)
{
    m_loggedNumber = leadingInteger(entries.number);
    m_numberCorrect = m_loggedNumber == m_number;
}

int* TWPXCaller::fillCounter(Fill fill)
{
    return fill == Fill::Number ? &m_numberFills : nullptr;
}

std::string TWPXCaller::scoredFields() const
{
    // Two blanks, then the number padded to 7, instead of the usual one-blank column.
    return column(m_call, 12) + "  " + padToWidth(std::to_string(m_number), 7) + " " +
           marked(m_loggedCall, m_callCorrect, 13) + " " + marked(numberText(m_loggedNumber), m_numberCorrect, 12);
}

// Picks the caller class by contest; a value outside the listed contests falls back to CWT.
std::unique_ptr<TCaller> makeCaller(ContestId contest, std::string_view line)
{
    switch (contest) {
    case ContestId::Cwt: return std::make_unique<TCWTCaller>(line);
    case ContestId::ArrlDx: return std::make_unique<TArrlDXCaller>(line);
    case ContestId::CwOpen: return std::make_unique<TCWOCaller>(line);
    case ContestId::Naqp: return std::make_unique<TNAQPCaller>(line);
    case ContestId::ArrlFd: return std::make_unique<TArrlFDCaller>(line);
    case ContestId::ArrlSs: return std::make_unique<TArrlSSCaller>(line);
    case ContestId::Bwqp: return std::make_unique<TBWQPCaller>(line);
    case ContestId::Wpx: return std::make_unique<TWPXCaller>(line);
    }
    return std::make_unique<TCWTCaller>(line);
}

}  // namespace tarvex
