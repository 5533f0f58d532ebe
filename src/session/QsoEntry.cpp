/*
 * Holds the per-contest rules for the four entry fields, each written as a free function that
 * switches on the contest. They decide which characters a field takes and where the focus moves
 * after a step. They sort what Enter finds into nothing entered, only a call, or a complete QSO,
 * and they turn a logged QSO's texts into the caller's entries and a QSO log window row. Field 0
 * is the call field in every contest. Texts are trimmed before each test and upper-cased where a
 * check or a row cell needs it, so stray blanks or lower case do not change a result.
 */
#include "session/QsoEntry.h"

#include <cctype>
#include <cstdio>

#include "common/Text.h"
#include "pools/CallUtilities.h"
#include "session/MainWindowModel.h"

namespace tarvex {

namespace {

// The cast to unsigned char keeps characters above 127 from reaching the classification functions
// as negative values, which lie outside what they accept.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A field holding only blanks counts as empty, so "  " is nothing entered.
bool empty(const EntryTexts& fields, int index)
{
    return trim(fields[static_cast<std::size_t>(index)]).empty();
}

std::string field(const EntryTexts& fields, int index)
{
    return trim(fields[static_cast<std::size_t>(index)]);
}

// Returns the n-th blank-separated word of the EX message, counted from 1, and runs of blanks make
// no empty words. For "JOHN 123", n = 2 gives "123", while n = 0 or n = 3 gives an empty string.
std::string exWord(std::string_view ex, std::size_t n)
{
    const auto words = splitSkippingEmpty(ex, ' ');
    return n >= 1 && n <= words.size() ? words[n - 1] : std::string();
}

}  // namespace

// Field 1 takes any character, and field numbers outside 0 to 3 take none. In ARRL SS the fourth
// field also takes blanks because it holds the whole combined exchange.
bool acceptsCharacter(ContestId contest, int field, char c)
{
    switch (field) {
    case 0: return isDigit(c) || isLetter(c) || c == '/';
    case 1: return true;
    case 2: return contest == ContestId::Bwqp ? isLetter(c) : true;
    case 3:
        if (contest == ContestId::Bwqp)
            return isDigit(c);
        if (contest == ContestId::ArrlSs)
            return isDigit(c) || isLetter(c) || c == ' ';
        return isDigit(c) || isLetter(c) || c == '/';
    default: return false;
    }
}

// A field that is not listed for the contest returns nothing, so the focus stays where it is. In
// the three-field contests the step wraps round: from field 2, (2 + 1) % 3 gives 0, back to the
// call.
std::optional<int> nextEntryField(ContestId contest, int from)
{
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Naqp:
    case ContestId::ArrlFd:
        if (from >= 0 && from <= 2)
            return (from + 1) % 3;
        break;
    // Stepping from the call skips field 1: 0 goes to 3, and 3 goes back to 0.
    case ContestId::ArrlDx:
        if (from == 0) return 3;
        if (from == 3) return 0;
        if (from == 1) return 2;
        if (from == 2) return 3;
        break;
    case ContestId::CwOpen:
        if (from == 0) return 2;
        if (from == 2) return 3;
        if (from == 3) return 0;
        break;
    case ContestId::ArrlSs:
        // The combined field keeps the focus: it takes blanks.
        if (from == 0) return 2;
        if (from == 2) return 3;
        break;
    case ContestId::Bwqp:
        if (from == 0) return 2;
        if (from == 1) return 2;
        if (from == 2) return 3;
        if (from == 3) return 0;
        break;
    case ContestId::Wpx:
        if (from == 0) return 2;
        if (from == 2) return 0;
        if (from == 1) return 2;
        break;
    }
    return std::nullopt;
}

// True only for BWQP leaving the call field; the engine writes the report before it moves the
// focus.
bool stepFillsReport(ContestId contest, int from)
{
    return contest == ContestId::Bwqp && from == 0;
}

// Each contest checks only the fields it uses for received data. A field it does not list, such as
// a prefilled serial or report, may hold text without counting as entered.
bool nothingEntered(ContestId contest, const EntryTexts& f)
{
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Naqp:
    case ContestId::ArrlFd: return empty(f, 0) && empty(f, 1) && empty(f, 2);
    case ContestId::ArrlSs:
    case ContestId::CwOpen:
    case ContestId::Bwqp: return empty(f, 0) && empty(f, 2) && empty(f, 3);
    case ContestId::ArrlDx:
    case ContestId::Wpx: return empty(f, 0) && empty(f, 3);
    }
    return false;
}

// The call is present and the same received fields are blank, which Enter treats as the moment to
// send the exchange.
bool onlyCallEntered(ContestId contest, const EntryTexts& f)
{
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Naqp:
    case ContestId::ArrlFd: return !empty(f, 0) && empty(f, 1) && empty(f, 2);
    case ContestId::ArrlSs:
    case ContestId::CwOpen:
    case ContestId::Bwqp: return !empty(f, 0) && empty(f, 2) && empty(f, 3);
    case ContestId::ArrlDx: return !empty(f, 0) && empty(f, 3);
    case ContestId::Wpx: return !empty(f, 0) && empty(f, 2);
    }
    return false;
}

// The call must pass the shape check first in every contest. Then only that contest's received
// fields are validated, with lists.qths and lists.sections giving the allowed locations and
// sections.
bool qsoComplete(ContestId contest, const EntryTexts& f, const EntryLists& lists)
{
    if (!isCallShapeReversed(field(f, 0)))
        return false;
    switch (contest) {
    case ContestId::Cwt: return isCwtExchangeNumber(field(f, 2), lists.qths) && isName(field(f, 1));
    case ContestId::ArrlDx: return isPowerText(field(f, 3)) && isThreeDigits(field(f, 2));
    case ContestId::CwOpen:
        return isPositiveNumber(field(f, 1)) && isPositiveNumber(field(f, 2)) && isName(field(f, 3));
    case ContestId::Naqp: return isName(field(f, 1)) && isInList(toUpper(field(f, 2)), lists.qths);
    case ContestId::ArrlFd:
        return isFieldDayClass(toUpper(field(f, 1))) && isSectionText(toUpper(field(f, 2)), lists.sections);
    case ContestId::ArrlSs:
        return isPositiveNumber(field(f, 2)) && isSweepstakesExchange(toUpper(field(f, 3)), lists.sections);
    case ContestId::Bwqp: return isName(field(f, 2)) && isPositiveNumber(field(f, 3));
    case ContestId::Wpx: return isPositiveNumber(field(f, 2));
    }
    return false;
}

LogEntries logEntriesFor(ContestId contest, const EntryTexts& f, std::string_view bonusName,
                         const std::vector<std::string>& sections)
{
    // The call is taken trimmed but not upper-cased, except in ARRL SS below.
    LogEntries e;
    e.call = field(f, 0);
    e.bonusName = toUpper(trim(bonusName));
    switch (contest) {
    case ContestId::Cwt:
        e.name = field(f, 1);
        e.numberOrQth = field(f, 2);
        break;
    case ContestId::ArrlDx:
        e.rst = field(f, 2);
        e.power = field(f, 3);
        break;
    case ContestId::CwOpen:
        e.number = field(f, 2);
        e.name = field(f, 3);
        break;
    case ContestId::Naqp:
        e.name = field(f, 1);
        e.qth = field(f, 2);
        break;
    case ContestId::ArrlFd:
        e.fdClass = field(f, 1);
        e.section = field(f, 2);
        break;
    case ContestId::ArrlSs: {
        // A call typed into the combined field overrides the call field.
        const std::string combined = field(f, 3);
        e.call = toUpper(lastCallOrSpace(field(f, 0) + " " + combined));
        e.number = cutTo(field(f, 2), 5);
        // The precedence, check and section are split out of the same combined text the call was
        // taken from, using the section list to recognise the section.
        const SweepstakesParts parts = sweepstakesParts(combined, sections);
        e.precedence = parts.precedence;
        e.check = parts.check;
        e.section = parts.section;
        break;
    }
    case ContestId::Bwqp:
        e.name = field(f, 2);
        e.number = field(f, 3);
        break;
    case ContestId::Wpx:
        e.number = field(f, 2);
        break;
    }
    return e;
}

// Most contests put the own call, parts of the EX message and the typed fields upper-cased after
// date and time. ARRL SS has no own-call cell and builds its received cells from the handed-over
// entries instead of the raw fields.
std::vector<std::string> qsoLogRow(ContestId contest, const CivilTime& utc, const EntryTexts& f,
                                   std::string_view ownCall, std::string_view ex, const LogEntries& handedOver)
{
    char date[16];
    char time[8];
    // The date is written as four-digit year, month and day joined by hyphens. The time is four
    // digits, hour then minute, with no separator.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", utc.year, utc.month, utc.day);
    std::snprintf(time, sizeof time, "%02d%02d", utc.hour, utc.minute);
    std::vector<std::string> row{date, time};
    const std::string me = toUpper(ownCall);
    // upper() reads the raw field without trimming, unlike field() used in the checks.
    const auto upper = [&](int i) { return toUpper(f[static_cast<std::size_t>(i)]); };
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Naqp:
    case ContestId::ArrlFd:
        row.insert(row.end(), {me, exWord(ex, 1), exWord(ex, 2), upper(0), upper(1), upper(2)});
        break;
    case ContestId::ArrlDx:
        // The sent report in field 1 goes into the row as typed, not upper-cased.
        row.insert(row.end(), {me, f[1], toUpper(trim(ex)), upper(0), upper(2), upper(3)});
        break;
    case ContestId::CwOpen:
        row.insert(row.end(), {me, upper(1), toUpper(trim(ex)), upper(0), upper(2), upper(3)});
        break;
    case ContestId::ArrlSs:
        row.insert(row.end(), {toUpper(exWord(ex, 2)), f[1], toUpper(exWord(ex, 1)), exWord(ex, 3),
                               toUpper(exWord(ex, 4)), toUpper(handedOver.call), toUpper(handedOver.number),
                               toUpper(handedOver.precedence), handedOver.check, toUpper(handedOver.section)});
        break;
    case ContestId::Bwqp:
        row.insert(row.end(), {me, exWord(ex, 2), exWord(ex, 3), upper(0), upper(2), f[3]});
        break;
    case ContestId::Wpx:
        row.insert(row.end(), {me, f[1], toUpper(trim(ex)), upper(0), upper(2), upper(3)});
        break;
    }
    return row;
}

// Returns the index of the field holding the caller's name in the contests with a name bonus. The
// engine copies that field's text when the bonus timer runs out.
int watchedNameField(ContestId contest)
{
    switch (contest) {
    case ContestId::Cwt: return 1;
    case ContestId::CwOpen: return 3;
    case ContestId::Naqp: return 1;
    case ContestId::Bwqp: return 2;
    default: return kNoField;
    }
}

}  // namespace tarvex
