/*
 * Turns a finished session into one comma-separated history line, reads such lines back into
 * per-contest record structs, and builds the column-name line and a record's detail view. One
 * table per record class pairs each column name with the member that holds it, and writing,
 * reading and column naming all walk that table in order. BuildHistoryRecord picks the record
 * class through withHistoryRecordType, fills it with the recordFrom overload for that class, and
 * writes every field but the first and last. fromLine splits a stored line by position and reads
 * each piece with the readField overload for its member's type. The detail view uses its own label
 * list: a shared outline, plus a DetailLayout giving each contest's multiplier, error and repeat
 * lines.
 */
#include "competition/HistoryRecords.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <variant>

namespace tarvex {

namespace {

// One field of a record class: its column name and the member that holds it. Reading, writing
// and the column-name line all walk the same table, so the three cannot disagree on the order.
template <class R>
using Member = std::variant<std::uint32_t R::*, std::int32_t R::*, float R::*, std::string R::*, CivilTime R::*>;

// One column of a record line. name views a string literal, so the table never owns text.
template <class R>
struct Field {
    std::string_view name;
    Member<R> member;
};

template <class R>
using Fields = std::vector<Field<R>>;

// Index to CorrectQs and Error-Free Rate are the same in every contest, and so is the end from
// Fills/Q on; only the middle differs.
template <class R>
Fields<R> layout(std::initializer_list<Field<R>> middle)
{
    // The shared head, nine columns from Index to Error-Free Rate. BuildHistoryRecord relies on
    // Index being first and Report File last.
    Fields<R> fields{{"Index", &R::index},         {"Player", &R::player},       {"Contest", &R::contest},
                     {"Start", &R::start},         {"End", &R::end},             {"Duration", &R::duration},
                     {"TotalQs", &R::totalQs},     {"CorrectQs", &R::correctQs}, {"Error-Free Rate", &R::errorFreeRate}};
    // The contest's own columns go between Error-Free Rate and Fills/Q.
    fields.insert(fields.end(), middle);
    fields.insert(fields.end(), {{"Fills/Q", &R::fillsPerQ},
                                 {"Avg Caller Speed", &R::avgCallerSpeed},
                                 {"Report File", &R::reportFile}});
    return fields;
}

// Built once, on the first call, and reused for every later read or write of a CWT line. Its 14
// middle columns plus the 12 shared ones give 26 fields.
const Fields<TCWTHistory>& fieldsOf(std::type_identity<TCWTHistory>)
{
    using R = TCWTHistory;
    static const Fields<R> fields = layout<R>({
        {"NameMults", &R::nameMults},       {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Name Errors", &R::nameErrors},
        {"Number Errors", &R::numberErrors}, {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},       {"Call Fills", &R::callFills},
        {"Name Fills", &R::nameFills},      {"Number Fills", &R::numberFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TCWOHistory>& fieldsOf(std::type_identity<TCWOHistory>)
{
    using R = TCWOHistory;
    // "Nmber Fills" is the name the column has always had in stored exports.
    static const Fields<R> fields = layout<R>({
        {"NameMults", &R::nameMults},       {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Name Errors", &R::nameErrors},
        {"Number Errors", &R::numberErrors}, {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},       {"Call Fills", &R::callFills},
        {"Name Fills", &R::nameFills},      {"Nmber Fills", &R::numberFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

// No multiplier column here: 11 middle columns, 23 fields in all.
const Fields<TDXHistory>& fieldsOf(std::type_identity<TDXHistory>)
{
    using R = TDXHistory;
    static const Fields<R> fields = layout<R>({
        {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Power Errors", &R::powerErrors},
        {"Total Errors", &R::totalErrors},  {"Errors/Q", &R::errorsPerQ},
        {"Call Fills", &R::callFills},      {"Power Fills", &R::powerFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TFDHistory>& fieldsOf(std::type_identity<TFDHistory>)
{
    using R = TFDHistory;
    static const Fields<R> fields = layout<R>({
        {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},     {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},      {"Class Errors", &R::classErrors},
        {"Section Errors", &R::sectionErrors}, {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},         {"Call Fills", &R::callFills},
        {"Class Fills", &R::classFills},      {"Section Fills", &R::sectionFills},
        {"Agains", &R::agains},               {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TSSHistory>& fieldsOf(std::type_identity<TSSHistory>)
{
    using R = TSSHistory;
    // The longest layout: 18 middle columns, 30 fields.
    static const Fields<R> fields = layout<R>({
        {"Sections Worked", &R::sectionsWorked}, {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},        {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},         {"Number Errors", &R::numberErrors},
        {"Prec Errors", &R::precErrors},         {"Check Errors", &R::checkErrors},
        {"Section Errors", &R::sectionErrors},   {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},            {"Call Fills", &R::callFills},
        {"Number Fills", &R::numberFills},       {"Prec Fills", &R::precFills},
        {"Check Fills", &R::checkFills},         {"Section Fills", &R::sectionFills},
        {"Agains", &R::agains},                  {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TNAHistory>& fieldsOf(std::type_identity<TNAHistory>)
{
    using R = TNAHistory;
    static const Fields<R> fields = layout<R>({
        {"QTH Mults", &R::qthMults},        {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Name Errors", &R::nameErrors},
        {"QTH Errors", &R::qthErrors},      {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},       {"Call Fills", &R::callFills},
        {"Name Fills", &R::nameFills},      {"QTH Fills", &R::qthFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TBWHistory>& fieldsOf(std::type_identity<TBWHistory>)
{
    using R = TBWHistory;
    static const Fields<R> fields = layout<R>({
        {"Bonus Names", &R::bonusNames},    {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Name Errors", &R::nameErrors},
        {"Number Errors", &R::numberErrors}, {"Total Errors", &R::totalErrors},
        {"Errors/Q", &R::errorsPerQ},       {"Call Fills", &R::callFills},
        {"Name Fills", &R::nameFills},      {"Number Fills", &R::numberFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

const Fields<TWPXHistory>& fieldsOf(std::type_identity<TWPXHistory>)
{
    using R = TWPXHistory;
    static const Fields<R> fields = layout<R>({
        {"Score", &R::score},
        {"Fill-Free Qs", &R::fillFreeQs},   {"Fill-Free Rate", &R::fillFreeRate},
        {"Call Errors", &R::callErrors},    {"Number Errors", &R::numberErrors},
        {"Total Errors", &R::totalErrors},  {"Errors/Q", &R::errorsPerQ},
        {"Call Fills", &R::callFills},      {"Number Fills", &R::numberFills},
        {"Agains", &R::agains},             {"Total Fills", &R::totalFills},
    });
    return fields;
}

// Chooses the table overload by tag type; a record class with no overload above does not compile.
template <class R>
const Fields<R>& fieldsOf()
{
    return fieldsOf(std::type_identity<R>{});
}

// --- Writing -------------------------------------------------------------------------------

std::string fieldText(std::uint32_t value) { return std::to_string(value); }
// fieldText and detailValue differ only for CivilTime, where the line adds " UTC" and the detail
// view does not.
std::string fieldText(std::int32_t value) { return std::to_string(value); }
std::string fieldText(float value) { return formatHistoryReal(value); }
std::string fieldText(const std::string& value) { return value; }
// The trailing " UTC" is skipped by the CivilTime readField, so a written time reads back.
std::string fieldText(const CivilTime& value) { return formatDateHourMinute(value) + " UTC"; }

template <class R>
std::string memberText(const R& record, const Member<R>& member)
{
    // std::visit calls the lambda with whichever member-pointer type the variant holds, which
    // picks the fieldText overload for that member.
    return std::visit([&](auto pointer) { return fieldText(record.*pointer); }, member);
}

// Errors/Q and Fills/Q in hundredths, rounded half away from zero from the exact quotient (no
// binary rounding in between); 0 when nothing was logged, so an empty session divides by nothing.
float perQso(long long count, long long totalQs)
{
    if (totalQs <= 0)
        return 0.0f;
    // Rounding the magnitude and restoring the sign afterwards makes -7/3 give -2.33, the mirror
    // of 7/3.
    const long long magnitude = count < 0 ? -count : count;
    // Integer form of floor(magnitude*100/totalQs + 0.5). For 7 over 3: (1400 + 3) / 6 = 233, so
    // 2.33; for 1 over 8: (200 + 8) / 16 = 13, so 0.13, the half rounded up.
    long long hundredths = (magnitude * 200 + totalQs) / (2 * totalQs);
    if (count < 0)
        hundredths = -hundredths;
    return static_cast<float>(hundredths) / 100.0f;
}

// Saturates rather than wraps: a score of 3,000,000,000 is stored as 2147483647.
std::int32_t toInt32(long long value)
{
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// The fields every contest copies from the session result as they stand.
template <class R>
R copiedFigures(const SessionResult& s)
{
    // Every member starts at its default and is overwritten only where a value is copied below.
    R r;
    // Commas and control characters in the player text become "?", so the name cannot split into
    // two fields or break the line.
    r.player = lineSafeText(trim(s.player), false);
    if (r.player.empty())
        r.player = "?";  // a warm-up run reads no player; a field is never left empty
    // The contest column comes from the catalogue for the record class, not from the session.
    r.contest = contestInfo(R::kContest).canonicalName;
    r.start = s.start;
    r.end = s.end;
    // The line keeps only hour and minute, so zeroing the rest makes a built record equal the one
    // read back from its line.
    r.start.second = r.start.millisecond = 0;
    r.end.second = r.end.millisecond = 0;
    r.duration = s.durationMinutes;
    r.totalQs = s.totalQs;
    r.correctQs = s.correctQs;
    r.errorFreeRate = s.errorFreeRate;
    r.fillFreeQs = s.fillFreeQs;
    r.fillFreeRate = s.fillFreeRate;
    r.callErrors = s.callErrors;
    r.totalErrors = s.totalErrors;
    // Errors/Q is worked out from the counts, so it always matches Total Errors and TotalQs in the
    // same line.
    r.errorsPerQ = perQso(s.totalErrors, s.totalQs);
    r.callFills = s.callFills;
    r.agains = s.agains;
    r.avgCallerSpeed = static_cast<float>(s.avgCallerSpeed);
    return r;
}

template <class R>
void setFillsAndScore(R& r, const SessionResult& s, long long elementFills, long long score)
{
    // Summed in 64 bits before clamping, so the sum of three large counts cannot overflow. For
    // example, 4 call fills + 3 element fills + 2 agains = 9; over 30 QSOs Fills/Q is 0.30.
    r.totalFills = toInt32(static_cast<long long>(s.callFills) + elementFills + s.agains);
    // Uses the clamped total, so Fills/Q agrees with the stored Total Fills.
    r.fillsPerQ = perQso(r.totalFills, s.totalQs);
    r.score = toInt32(score);
}

// Both factors are widened to 64 bits before multiplying, so two 32-bit counts cannot overflow
// here; toInt32 clamps the result afterwards.
long long product(long long a, long long b) { return a * b; }

// CWT score is error-free QSOs times name multipliers: 40 × 25 = 1000.
TCWTHistory recordFrom(const SessionResult& s, std::type_identity<TCWTHistory>)
{
    auto r = copiedFigures<TCWTHistory>(s);
    r.nameMults = s.nameMults;
    r.nameErrors = s.nameErrors;
    r.numberErrors = s.numberErrors;
    r.nameFills = s.nameFills;
    r.numberFills = s.numberFills;
    setFillsAndScore(r, s, static_cast<long long>(s.nameFills) + s.numberFills, product(s.correctQs, s.nameMults));
    return r;
}

// CW Open also multiplies by correctCalls, which feeds the score but has no column of its own.
TCWOHistory recordFrom(const SessionResult& s, std::type_identity<TCWOHistory>)
{
    auto r = copiedFigures<TCWOHistory>(s);
    r.nameMults = s.nameMults;
    r.nameErrors = s.nameErrors;
    r.numberErrors = s.numberErrors;
    r.nameFills = s.nameFills;
    r.numberFills = s.numberFills;
    setFillsAndScore(r, s, static_cast<long long>(s.nameFills) + s.numberFills,
                     product(product(s.correctQs, s.correctCalls), s.nameMults));
    return r;
}

// DX scores 3 per error-free QSO; power fills are its only exchange fills.
TDXHistory recordFrom(const SessionResult& s, std::type_identity<TDXHistory>)
{
    auto r = copiedFigures<TDXHistory>(s);
    r.powerErrors = s.powerErrors;
    r.powerFills = s.powerFills;
    setFillsAndScore(r, s, s.powerFills, product(s.correctQs, 3));
    return r;
}

// Field Day scores one per error-free QSO; class and section fills are added to the call fills and
// agains.
TFDHistory recordFrom(const SessionResult& s, std::type_identity<TFDHistory>)
{
    auto r = copiedFigures<TFDHistory>(s);
    r.classErrors = s.classErrors;
    r.sectionErrors = s.sectionErrors;
    r.classFills = s.classFills;
    r.sectionFills = s.sectionFills;
    setFillsAndScore(r, s, static_cast<long long>(s.classFills) + s.sectionFills, s.correctQs);
    return r;
}

// Sweepstakes score is error-free QSOs times sections worked, and all four exchange fill counts go
// into Total Fills.
TSSHistory recordFrom(const SessionResult& s, std::type_identity<TSSHistory>)
{
    auto r = copiedFigures<TSSHistory>(s);
    r.sectionsWorked = s.sectionsWorked;
    r.numberErrors = s.numberErrors;
    r.precErrors = s.precErrors;
    r.checkErrors = s.checkErrors;
    r.sectionErrors = s.sectionErrors;
    r.numberFills = s.numberFills;
    r.precFills = s.precFills;
    r.checkFills = s.checkFills;
    r.sectionFills = s.sectionFills;
    setFillsAndScore(r, s,
                     static_cast<long long>(s.numberFills) + s.precFills + s.checkFills + s.sectionFills,
                     product(s.correctQs, s.sectionsWorked));
    return r;
}

// NAQP score is error-free QSOs times QTH multipliers.
TNAHistory recordFrom(const SessionResult& s, std::type_identity<TNAHistory>)
{
    auto r = copiedFigures<TNAHistory>(s);
    r.qthMults = s.qthMults;
    r.nameErrors = s.nameErrors;
    r.qthErrors = s.qthErrors;
    r.nameFills = s.nameFills;
    r.qthFills = s.qthFills;
    setFillsAndScore(r, s, static_cast<long long>(s.nameFills) + s.qthFills, product(s.correctQs, s.qthMults));
    return r;
}

// The +1 keeps the score at correctQs when no bonus names were worked: 30 QSOs with 4 bonus names
// gives 30 × 5 = 150.
TBWHistory recordFrom(const SessionResult& s, std::type_identity<TBWHistory>)
{
    auto r = copiedFigures<TBWHistory>(s);
    r.bonusNames = s.bonusNames;
    r.nameErrors = s.nameErrors;
    r.numberErrors = s.numberErrors;
    r.nameFills = s.nameFills;
    r.numberFills = s.numberFills;
    setFillsAndScore(r, s, static_cast<long long>(s.nameFills) + s.numberFills,
                     product(s.correctQs, static_cast<long long>(s.bonusNames) + 1));
    return r;
}

// WPX scores like DX, 3 per error-free QSO; number fills are its only exchange fills.
TWPXHistory recordFrom(const SessionResult& s, std::type_identity<TWPXHistory>)
{
    auto r = copiedFigures<TWPXHistory>(s);
    r.numberErrors = s.numberErrors;
    r.numberFills = s.numberFills;
    setFillsAndScore(r, s, s.numberFills, product(s.correctQs, 3));
    return r;
}

// --- Reading -------------------------------------------------------------------------------

bool readField(std::string_view text, std::uint32_t& value)
{
    // Negative values and values above the unsigned 32-bit maximum are rejected rather than
    // wrapped. This also makes a column-name line fail at its first field, since "Index" is not a
    // number.
    const auto number = parseInteger(trim(text));
    if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max())
        return false;
    value = static_cast<std::uint32_t>(*number);
    return true;
}

bool readField(std::string_view text, std::int32_t& value)
{
    // The same range test for the signed fields; out-of-range text fails the record instead of
    // being clamped.
    const auto number = parseInteger(trim(text));
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(*number);
    return true;
}

// "." is the decimal point whatever the locale: from_chars never looks at one.
bool readField(std::string_view text, float& value)
{
    const std::string trimmed = trim(text);
    // An empty piece is not zero; it fails, and with it the whole record.
    if (trimmed.empty())
        return false;
    float parsed = 0;
    // Fixed format accepts no exponent, and from_chars takes no leading "+".
    const auto [end, error] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed, std::chars_format::fixed);
    // Trailing text such as "1.5x" fails the end test; an infinity or NaN text fails isfinite.
    if (error != std::errc{} || end != trimmed.data() + trimmed.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool readField(std::string_view text, std::string& value)
{
    // Text fields are kept exactly as stored, spaces included, and always succeed, so an empty
    // Player or Report File piece still reads.
    value = std::string(text);
    return true;
}

bool allDigits(std::string_view text)
{
    // False for an empty view, so an empty date or time part is rejected.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only; every caller checks with allDigits first, and the parts are at most four
// digits, so the int cannot overflow.
int digitsValue(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// "yyyy-mm-dd hhnn UTC": the date before the first blank, hour and minute in the next word; what
// follows (the " UTC") is ignored. A date or time that does not exist is not a record.
bool readField(std::string_view text, CivilTime& value)
{
    const std::string trimmed = trim(text);
    const std::string_view all(trimmed);
    // The date is everything before the first blank; a text with no blank has no time part and
    // fails.
    const std::size_t blank = all.find(' ');
    if (blank == std::string_view::npos)
        return false;
    const std::string_view date = all.substr(0, blank);
    std::string_view rest = all.substr(blank + 1);
    // More than one blank may stand between the date and the time.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // With no further blank, the time is the whole rest of the text.
    const std::string_view hhnn = rest.substr(0, rest.find(' '));

    // Shape test: ten characters with "-" at positions 4 and 7, digit groups of 4, 2 and 2, then
    // exactly four digits of time.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !allDigits(date.substr(0, 4)) ||
        !allDigits(date.substr(5, 2)) || !allDigits(date.substr(8, 2)) || hhnn.size() != 4 || !allDigits(hhnn))
        return false;
    // Seconds and milliseconds are zero, matching what copiedFigures writes.
    CivilTime parsed{digitsValue(date.substr(0, 4)), digitsValue(date.substr(5, 2)), digitsValue(date.substr(8, 2)),
                     digitsValue(hhnn.substr(0, 2)), digitsValue(hhnn.substr(2, 2)), 0, 0};
    // year_month_day::ok rejects days that do not exist, such as February 30, or February 29
    // outside a leap year.
    const std::chrono::year_month_day day{std::chrono::year{parsed.year},
                                          std::chrono::month{static_cast<unsigned>(parsed.month)},
                                          std::chrono::day{static_cast<unsigned>(parsed.day)}};
    // Rejects times such as "2400" or "1260" that pass the shape test.
    if (!day.ok() || parsed.hour > 23 || parsed.minute > 59)
        return false;
    value = parsed;
    return true;
}

// Records are read by position. The Report File is the last field and a path may hold commas, so
// the fields before it are cut at the first commas and the Report File is the rest of the line,
// commas and all. A line with too few fields, or a field that does not read as its type, is not a
// record. (A stray comma among the figures therefore shifts them into the path when every piece
// still reads as a number; no writer of this system puts one there.)
template <class R>
std::optional<R> parseRecord(std::string_view line)
{
    const Fields<R>& fields = fieldsOf<R>();
    R record;
    std::size_t start = 0;
    // Fields are filled strictly in table order, so the N-th piece always goes to the N-th member.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view piece;
        // Every field but the last ends at the next comma; a 23-field record needs at least 22
        // commas.
        if (i + 1 < fields.size()) {
            const std::size_t comma = line.find(',', start);
            // Running out of commas means too few fields.
            if (comma == std::string_view::npos)
                return std::nullopt;
            piece = line.substr(start, comma - start);
            start = comma + 1;
        } else {
            // The last field takes the rest of the line, so any extra commas end up inside Report
            // File.
            piece = line.substr(start);
        }
        // Reads the piece with the readField overload for the member's type; the first failure
        // discards the partly filled record.
        const bool read = std::visit([&](auto pointer) { return readField(piece, record.*pointer); }, fields[i].member);
        if (!read)
            return std::nullopt;
    }
    return record;
}

// --- Detail view ---------------------------------------------------------------------------

constexpr std::size_t kLabelWidth = 17;

template <class R>
struct DetailItem {
    std::string_view label;
    Member<R> member;
    // Most labels are padded to 17 columns; an item can ask for a wider label.
    std::size_t width = kLabelWidth;
};

// What differs between contests in the detail view: the multiplier line, and the error and
// repeat lines between the call line and the totals.
template <class R>
struct DetailLayout {
    // Empty for DX, Field Day and WPX, which show no multiplier line.
    std::optional<DetailItem<R>> multiplier;
    std::vector<DetailItem<R>> errors;
    std::vector<DetailItem<R>> repeats;
};

std::string padLabel(std::string_view label, std::size_t width)
{
    // Labels longer than the width are kept whole, not cut. "Index:" gets 11 blanks to reach 17;
    // "Error-free QSOs:" gets one.
    std::string text(label);
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string detailValue(std::uint32_t value) { return std::to_string(value); }
std::string detailValue(std::int32_t value) { return std::to_string(value); }
std::string detailValue(float value) { return formatHistoryReal(value); }
std::string detailValue(const std::string& value) { return value; }
std::string detailValue(const CivilTime& value) { return formatDateHourMinute(value); }

template <class R>
std::vector<std::string> detailLines(const R& record, const DetailLayout<R>& layout)
{
    std::vector<std::string> lines;
    // The value follows the padded label directly, so the padding is the only gap between them.
    auto add = [&](const DetailItem<R>& item) {
        lines.push_back(padLabel(item.label, item.width) +
                        std::visit([&](auto pointer) { return detailValue(record.*pointer); }, item.member));
    };
    // A separator is a one-blank line rather than an empty string.
    auto separator = [&] { lines.emplace_back(" "); };

    // The display order differs from the line order: the caller speed comes right after the
    // duration here, but near the end of a line.
    for (const DetailItem<R>& item : std::initializer_list<DetailItem<R>>{
             {"Index:", &R::index},
             {"Player:", &R::player},
             {"Contest:", &R::contest},
             {"Start:", &R::start},
             {"End:", &R::end},
             {"Duration(mins):", &R::duration},
             {"AvgCallerSpeed:", &R::avgCallerSpeed},
             {"Logged QSOs:", &R::totalQs},
             {"Error-free QSOs:", &R::correctQs},
             {"Error-free Rate:", &R::errorFreeRate}})
        add(item);
    // The multiplier line, if any, sits just before Score.
    if (layout.multiplier)
        add(*layout.multiplier);
    add({"Score:", &R::score});
    add({"Fill-free QSOs:", &R::fillFreeQs});
    add({"Fill-free Rate:", &R::fillFreeRate});
    separator();

    add({"Call Errors:", &R::callErrors});
    for (const auto& item : layout.errors)
        add(item);
    add({"Total Errors:", &R::totalErrors});
    add({"Errors Per QSO:", &R::errorsPerQ});
    separator();

    add({"Call Repeats:", &R::callFills});
    for (const auto& item : layout.repeats)
        add(item);
    add({"Agains:", &R::agains});
    add({"Total Repeats:", &R::totalFills});
    add({"Repeats Per QSO:", &R::fillsPerQ});
    separator();

    add({"Log Report File:", &R::reportFile});
    return lines;
}

// CWT, CW Open and BWQP share the name-and-number exchange; only the multiplier member differs.
template <class R, class Multiplier>
DetailLayout<R> nameNumberDetail(Multiplier R::*multiplier)
{
    // CWT, CW Open and BWQP all label their multiplier "Bonus Mults:", whichever member holds it.
    // The Multiplier type is deduced from that member.
    return {DetailItem<R>{"Bonus Mults:", multiplier},
            {{"Name Errors:", &R::nameErrors}, {"Number Errors:", &R::numberErrors}},
            {{"Name Repeats:", &R::nameFills}, {"Number Repeats:", &R::numberFills}}};
}

}  // namespace

std::string lineSafeText(std::string_view text, bool keepCommas)
{
    std::string safe(text);
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f' || (c == ',' && !keepCommas))
            c = '?';
    return safe;
}

std::string formatHistoryReal(double value)
{
    // Infinity and NaN are written as 0.00.
    if (!std::isfinite(value))
        value = 0;
    // Round first so that -0.001 does not come out as "-0.00".
    double rounded = std::round(value * 100.0) / 100.0;
    // Also true for -0.0, and assigning 0 drops the sign: -0.004 rounds to -0.0 and is written as
    // "0.00".
    if (rounded == 0)
        rounded = 0;
    char text[64];
    // Fixed notation with two decimals: 2.333 gives "2.33". A value too long for the 64-character
    // buffer makes to_chars fail and gives "0.00".
    const auto [end, error] = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 2);
    if (error != std::errc{})
        return "0.00";
    return std::string(text, end);
}

std::vector<std::string> historyFieldNames(ContestId contest)
{
    // The lambda receives a type_identity tag, and decltype(type)::type recovers the record class
    // from it.
    return withHistoryRecordType(contest, [](auto type) {
        using R = typename decltype(type)::type;
        std::vector<std::string> names;
        for (const auto& field : fieldsOf<R>())
            names.emplace_back(field.name);
        return names;
    });
}

std::size_t historyFieldCount(ContestId contest)
{
    // The count is the size of the same table used to read and write lines, so it always matches
    // parseRecord.
    return withHistoryRecordType(contest, [](auto type) { return fieldsOf<typename decltype(type)::type>().size(); });
}

std::optional<std::string> historyColumnNames(ContestId contest)
{
    // WPX still has a field table; it just gets no column-name line.
    if (contest == ContestId::Wpx)
        return std::nullopt;
    std::string line;
    // Joined with commas and no trailing comma, in the same order as the record fields.
    for (const auto& name : historyFieldNames(contest)) {
        if (!line.empty())
            line += ',';
        line += name;
    }
    return line;
}

std::string BuildHistoryRecord(const SessionResult& result)
{
    // A contest value that matches no other case gets the CWT record.
    return withHistoryRecordType(result.contest, [&](auto type) {
        using R = typename decltype(type)::type;
        // The tag picks the recordFrom overload, so the score rule and the fill sum follow the
        // session's contest.
        const R record = recordFrom(result, type);
        const Fields<R>& fields = fieldsOf<R>();
        std::string text;
        // From Player to Avg Caller Speed: the Index and Report File are added on appending.
        for (std::size_t i = 1; i + 1 < fields.size(); ++i) {
            if (i > 1)
                text += ',';
            text += memberText(record, fields[i].member);
        }
        return text;
    });
}

// Each record class reads its lines by walking its own field table.
std::optional<TCWTHistory> TCWTHistory::fromLine(std::string_view line) { return parseRecord<TCWTHistory>(line); }
std::optional<TCWOHistory> TCWOHistory::fromLine(std::string_view line) { return parseRecord<TCWOHistory>(line); }
std::optional<TDXHistory> TDXHistory::fromLine(std::string_view line) { return parseRecord<TDXHistory>(line); }
std::optional<TFDHistory> TFDHistory::fromLine(std::string_view line) { return parseRecord<TFDHistory>(line); }
std::optional<TSSHistory> TSSHistory::fromLine(std::string_view line) { return parseRecord<TSSHistory>(line); }
std::optional<TNAHistory> TNAHistory::fromLine(std::string_view line) { return parseRecord<TNAHistory>(line); }
std::optional<TBWHistory> TBWHistory::fromLine(std::string_view line) { return parseRecord<TBWHistory>(line); }
std::optional<TWPXHistory> TWPXHistory::fromLine(std::string_view line) { return parseRecord<TWPXHistory>(line); }

std::vector<std::string> DetailText(const TCWTHistory& record)
{
    // Shows nameMults under the shared "Bonus Mults:" label.
    return detailLines(record, nameNumberDetail<TCWTHistory>(&TCWTHistory::nameMults));
}

std::vector<std::string> DetailText(const TCWOHistory& record)
{
    return detailLines(record, nameNumberDetail<TCWOHistory>(&TCWOHistory::nameMults));
}

std::vector<std::string> DetailText(const TBWHistory& record)
{
    // For BWQP the multiplier line shows the bonus names count.
    return detailLines(record, nameNumberDetail<TBWHistory>(&TBWHistory::bonusNames));
}

std::vector<std::string> DetailText(const TDXHistory& record)
{
    using R = TDXHistory;
    // DX has no multiplier line, and one exchange element each in the error and repeat groups.
    return detailLines(record, DetailLayout<R>{std::nullopt,
                                               {{"Power Errors:", &R::powerErrors}},
                                               {{"Power Repeats:", &R::powerFills}}});
}

std::vector<std::string> DetailText(const TFDHistory& record)
{
    using R = TFDHistory;
    return detailLines(record,
                       DetailLayout<R>{std::nullopt,
                                       {{"Class Errors:", &R::classErrors}, {"Section Errors:", &R::sectionErrors}},
                                       {{"Class Repeats:", &R::classFills}, {"Section Repeats:", &R::sectionFills}}});
}

std::vector<std::string> DetailText(const TSSHistory& record)
{
    using R = TSSHistory;
    // Sweepstakes shows its sections worked as the multiplier line, then four exchange elements in
    // each group.
    return detailLines(record, DetailLayout<R>{DetailItem<R>{"Sections:", &R::sectionsWorked},
                                               {{"Number Errors:", &R::numberErrors},
                                                {"Prec Errors:", &R::precErrors},
                                                {"Check Errors:", &R::checkErrors},
                                                {"Section Errors:", &R::sectionErrors}},
                                               {{"Number Repeats:", &R::numberFills},
                                                {"Prec Repeats:", &R::precFills},
                                                {"Check Repeats:", &R::checkFills},
                                                {"Section Repeats:", &R::sectionFills}}});
}

std::vector<std::string> DetailText(const TNAHistory& record)
{
    using R = TNAHistory;
    // NAQP's multiplier line shows QTH multipliers.
    return detailLines(record, DetailLayout<R>{DetailItem<R>{"QTH Mults:", &R::qthMults},
                                               {{"Name Errors:", &R::nameErrors}, {"QTH Errors:", &R::qthErrors}},
                                               {{"Name Repeats:", &R::nameFills}, {"QTH Repeats:", &R::qthFills}}});
}

std::vector<std::string> DetailText(const TWPXHistory& record)
{
    using R = TWPXHistory;
    // The WPX number labels have always been one blank wider than the others.
    return detailLines(record, DetailLayout<R>{std::nullopt,
                                               {{"Number Errors:", &R::numberErrors, kLabelWidth + 1}},
                                               {{"Number Repeats:", &R::numberFills, kLabelWidth + 1}}});
}

}  // namespace tarvex
