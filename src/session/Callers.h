#pragma once
// One simulated station per object: what it really is (call and exchange), how the device plays it
// (pitch, speed, caller level), what the operator logged for it, whether each logged value was
// right, and how often the operator asked it to repeat. One class per contest, all of one shape
// (`TCaller`); each builds itself from a pool line or a session caller frame, gives its device
// frame, compares a logged QSO with its true data and writes its lines of the scored log.
// Plain data owned by the session caller list; main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "device/Frames.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

// The repeat requests a caller can be charged with.
enum class Fill { Call, Agains, Name, Number, Qth, Power, Class, Section, Precedence, Check };

// The exchange elements that are scored besides the call.
enum class Element { Name, Number, Qth, Power, Class, Section, Precedence, Check };

struct ElementState {
    Element element;
    bool correct;
    int fills;
};

// The operator's entries for one QSO, blanks at both ends already removed. Each contest reads the
// members it logs.
struct LogEntries {
    std::string call;
    std::string name;
    std::string numberOrQth;  // CWT
    std::string number;       // CW Open, ARRL SS, BWQP, WPX
    std::string qth;          // NAQP
    std::string bonusName;    // CWT, CW Open, NAQP, BWQP
    std::string rst;          // ARRL DX
    std::string power;        // ARRL DX
    std::string fdClass;      // ARRL FD
    std::string section;      // ARRL FD, ARRL SS
    std::string precedence;   // ARRL SS
    std::string check;        // ARRL SS
};

class TCaller {
public:
    virtual ~TCaller() = default;

    virtual ContestId contest() const = 0;

    // The device frame with the absolute pitch (base + this caller's pitch), cut to 60 characters.
    std::string deviceFrame(int pitchBase, std::size_t limit = kCallerFrameLimit) const;
    // The four exchange positions of the caller frame.
    virtual CallerExchange exchange() const = 0;

    const std::string& call() const { return m_call; }
    bool hasCall(std::string_view text) const;
    int speed() const { return m_speed; }
    int volume() const { return m_volume; }  // caller level
    int pitch() const { return m_pitch; }
    const CivilTime& time() const { return m_time; }
    bool responded() const { return m_responded; }
    bool logged() const { return m_logged; }
    const std::string& loggedCall() const { return m_loggedCall; }
    bool callCorrect() const { return m_callCorrect; }
    int callFills() const { return m_callFills; }
    int agains() const { return m_agains; }

    // Sets the responded flag and stamps the time.
    void markResponded(const CivilTime& utcNow);
    // Stores the entries, stamps the time, sets logged and computes the correct flags.
    void log(const LogEntries& entries, const CivilTime& utcNow);
    // Adds one to the counter of that request; false when the contest has no such counter.
    bool addFill(Fill fill);

    virtual std::vector<ElementState> elements() const = 0;
    // The bonus-name flag: the name captured while the exchange was sent was the true name.
    virtual bool hasBonusName() const { return false; }

    // Logged and every correct flag but the bonus name's true.
    bool fullyCorrect() const;
    // Logged and no call or agains requests (ARRL DX also power, BWQP also number and name).
    virtual bool fillFree() const;
    int totalFills() const;

    // Scored line (started and logged callers only, else empty), fill line and not-logged line.
    std::string scoredLine() const;
    std::string fillLine() const;
    std::string notLoggedLine() const;

    // The scale of the report's vol%: the caller level of the full device range.
    int volumePercent() const { return m_volume * 100 / 256; }

protected:
    // tokens[0] is the frame tag; tokens[1] the call; the contest's members follow; the last three
    // used positions are pitch, speed and volume (tokens 7 to 9, counted from 1).
    void readCommon(const std::vector<std::string>& tokens);
    virtual void logExchange(const LogEntries& entries) = 0;
    virtual int* fillCounter(Fill fill) = 0;
    // The fields of the scored line after the time stamp, before the signal columns.
    virtual std::string scoredFields() const = 0;
    // Speed, pitch, vol%, call fills and agains, with the contest's widths.
    virtual std::string signalFields() const;
    std::string signalFields(std::size_t speedWidth, std::size_t pitchWidth) const;
    // A logged value brought to width, with "*" appended first when it is wrong.
    static std::string marked(std::string_view value, bool correct, std::size_t width);
    static std::string column(std::string_view value, std::size_t width);
    static std::string numberText(long long value);

    std::string m_call;
    int m_speed = 0;
    int m_volume = 0;
    int m_pitch = 0;
    std::string m_loggedCall;
    CivilTime m_time;
    bool m_responded = false;
    bool m_logged = false;
    bool m_callCorrect = false;
    int m_callFills = 0;
    int m_agains = 0;
};

// The name contests keep a captured bonus name and its flag.
class TNameCaller : public TCaller {
public:
    bool hasBonusName() const override { return m_bonusCorrect; }
    const std::string& name() const { return m_name; }
    const std::string& loggedName() const { return m_loggedName; }
    const std::string& loggedBonusName() const { return m_loggedBonusName; }
    bool nameCorrect() const { return m_nameCorrect; }
    int nameFills() const { return m_nameFills; }

protected:
    // The logged name marked "*" when wrong, else "+" when the bonus name was right.
    std::string markedName(std::size_t width) const;

    std::string m_name;
    std::string m_loggedName;
    std::string m_loggedBonusName;
    bool m_nameCorrect = false;
    bool m_bonusCorrect = false;
    int m_nameFills = 0;
};

class TCWTCaller final : public TNameCaller {
public:
    explicit TCWTCaller(std::string_view line);
    ContestId contest() const override { return ContestId::Cwt; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    const std::string& qth() const { return m_qth; }
    long long memberNumber() const { return m_number; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    std::string m_qth;
    long long m_number = 0;
    std::string m_loggedQth;
    long long m_loggedNumber = 0;
    bool m_numberCorrect = false;
    int m_numberFills = 0;
};

class TArrlDXCaller final : public TCaller {
public:
    explicit TArrlDXCaller(std::string_view line);
    ContestId contest() const override { return ContestId::ArrlDx; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    bool fillFree() const override;
    const std::string& power() const { return m_power; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;
    std::string signalFields() const override;

    std::string m_rst;
    std::string m_power;
    std::string m_loggedRst;
    std::string m_loggedPower;
    bool m_powerCorrect = false;
    int m_powerFills = 0;
};

class TCWOCaller final : public TNameCaller {
public:
    explicit TCWOCaller(std::string_view line);
    ContestId contest() const override { return ContestId::CwOpen; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    long long serialNumber() const { return m_number; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    long long m_number = 0;
    long long m_loggedNumber = 0;
    bool m_numberCorrect = false;
    int m_numberFills = 0;
};

class TNAQPCaller final : public TNameCaller {
public:
    explicit TNAQPCaller(std::string_view line);
    ContestId contest() const override { return ContestId::Naqp; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    const std::string& qth() const { return m_qth; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    std::string m_qth;
    std::string m_loggedQth;
    bool m_qthCorrect = false;
    int m_qthFills = 0;
};

class TArrlFDCaller final : public TCaller {
public:
    explicit TArrlFDCaller(std::string_view line);
    ContestId contest() const override { return ContestId::ArrlFd; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    std::string m_class;
    std::string m_section;
    std::string m_loggedClass;
    std::string m_loggedSection;
    bool m_classCorrect = false;
    bool m_sectionCorrect = false;
    int m_classFills = 0;
    int m_sectionFills = 0;
};

class TArrlSSCaller final : public TCaller {
public:
    explicit TArrlSSCaller(std::string_view line);
    ContestId contest() const override { return ContestId::ArrlSs; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    const std::string& section() const { return m_section; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;
    std::string signalFields() const override;

    long long m_number = 0;
    std::string m_precedence;
    std::string m_check;
    std::string m_section;
    long long m_loggedNumber = 0;
    std::string m_loggedPrecedence;
    std::string m_loggedCheck;
    std::string m_loggedSection;
    bool m_numberCorrect = false;
    bool m_precedenceCorrect = false;
    bool m_checkCorrect = false;
    bool m_sectionCorrect = false;
    int m_numberFills = 0;
    int m_precedenceFills = 0;
    int m_checkFills = 0;
    int m_sectionFills = 0;
};

class TBWQPCaller final : public TNameCaller {
public:
    explicit TBWQPCaller(std::string_view line);
    ContestId contest() const override { return ContestId::Bwqp; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    bool fillFree() const override;
    const std::string& rst() const { return m_rst; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    std::string m_rst;
    long long m_number = 0;
    long long m_loggedNumber = 0;
    bool m_numberCorrect = false;
    int m_numberFills = 0;
};

class TWPXCaller final : public TCaller {
public:
    explicit TWPXCaller(std::string_view line);
    ContestId contest() const override { return ContestId::Wpx; }
    CallerExchange exchange() const override;
    std::vector<ElementState> elements() const override;
    const std::string& serialText() const { return m_serialText; }

private:
    void logExchange(const LogEntries& entries) override;
    int* fillCounter(Fill fill) override;
    std::string scoredFields() const override;

    std::string m_rst;
    std::string m_serialText;
    long long m_number = 0;
    long long m_loggedNumber = 0;
    bool m_numberCorrect = false;
    int m_numberFills = 0;
};

// A caller of the contest's class built from a pool line or a session caller frame.
std::unique_ptr<TCaller> makeCaller(ContestId contest, std::string_view line);

}  // namespace tarvex
