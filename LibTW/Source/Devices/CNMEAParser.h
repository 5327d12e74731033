// A parser of NMEA 0183 text from a GPS receiver: the sentences GGA (position,
// altitude, HDOP), RMC (time, speed, course), VTG (speed, course), GSA (HDOP
// and VDOP) of any talker, and Garmin's PGRME (estimated errors). Bytes arrive
// in pieces of any size; a sentence is parsed once its line end has arrived.
// The values persist until Reset, each marked by a present flag.
//
// Input is taken as hostile: a sentence whose "*hh" checksum does not match,
// that is cut short, or whose position is empty or out of range changes
// nothing, and a line that never ends keeps at most kMaxSentenceSize bytes
// pending, so memory stays bounded and time linear in the input.
//
// Accuracy: PGRME's errors (times 0.5) win; until one has been seen since the
// last Reset, the horizontal accuracy is the HDOP times 7.0 (GGA, GSA).
#pragma once

#include "CCoordinate.h"
#include "CDataLog.h"
#include "CVelocity.h"
#include "NData.h"
#include "NDate.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int32_t kNMEAFlagTime = 1;
inline constexpr int32_t kNMEAFlagPosition = 2;
inline constexpr int32_t kNMEAFlagVelocity = 4;
inline constexpr int32_t kNMEAFlagAccuracy = 8;
inline constexpr int32_t kNMEAFlagCourse = 16;

class CNMEAParser : public CDataLogger
{
public:
    // The time source for the date of RMC times: seconds since 2001 UTC.
    using Clock = std::function<double()>;

    // A line longer than this is not a sentence (NMEA allows 82 characters).
    static constexpr size_t kMaxSentenceSize = 512;
    // Metres of horizontal accuracy per unit of HDOP.
    static constexpr double kHDOPFactor = 7.0;
    // PGRME's estimated errors to accuracy.
    static constexpr double kPGRMEFactor = 0.5;
    static constexpr double kKnotsPerMetreSecond = 1.9438444941;

    CNMEAParser() = default;

    // Empties the pending bytes and clears every value and flag.
    void Reset();
    // Clears every value and flag but keeps a sentence still waiting for
    // its line end.
    void ResetValues();
    // Appends the bytes and parses every sentence completed by them.
    void Feed(const void* bytes, size_t size);
    void Feed(const NData& data) { Feed(data.GetBytes(), size_t(data.GetSize())); }
    // Replaces the pending bytes with the data and parses.
    void SetData(const NData& data);

    int32_t GetFlags() const { return mFlags; }
    bool HasSeenPGRME() const { return mSeenPGRME; }
    NDate GetTime() const { return mTime; }
    CCoordinate GetPosition() const { return mPosition; }
    CVelocity GetVelocity() const { return mVelocity; }
    float GetHorizontalAccuracy() const { return mAccuracy[0]; }
    float GetVerticalAccuracy() const { return mAccuracy[1]; }
    double GetCourse() const { return mCourse; }

    // Sentences applied and sentences refused (bad checksum, cut short, bad
    // values) since construction.
    uint64_t GetParsedCount() const { return mParsedCount; }
    uint64_t GetRejectedCount() const { return mRejectedCount; }
    // Bytes waiting for their line end.
    size_t GetPendingSize() const { return mPending.size(); }

    // Tests inject the clock (null restores the system's).
    void SetClock(const Clock& clock) { mClock = clock; }

    // The checksum of a sentence: the exclusive or of the characters between
    // "$" and "*" (the text given).
    static uint8_t GetChecksum(const char* begin, const char* end);

    // "ddmm.mmmm" with its hemisphere ("N", "S", "E", "W") as degrees, within
    // the limit (90 or 180); false for anything else.
    static bool ParseAngle(const char* begin, const char* end, char hemisphere, double limit, double& value);

private:
    struct Field
    {
        const char* begin;
        const char* end;
        bool IsEmpty() const { return begin == end; }
        bool Is(const char* text) const;
    };
    static constexpr size_t kMaxFields = 24;

    void ParseLine(const char* begin, const char* end);
    bool ParseSentence(const char* begin, const char* end);
    bool ParseGGA(const Field* fields, size_t count);
    bool ParseRMC(const Field* fields, size_t count);
    bool ParseVTG(const Field* fields, size_t count);
    bool ParseGSA(const Field* fields, size_t count);
    bool ParsePGRME(const Field* fields, size_t count);
    void SetSpeedAndCourse(const Field& knots, double kilometresPerHour, const Field& course);
    NDate ParseTime(const Field& time, const Field& date) const;

    std::string mPending;
    int32_t mFlags = 0;
    bool mSeenPGRME = false;
    NDate mTime{0.0};
    CCoordinate mPosition;
    CVelocity mVelocity;
    float mAccuracy[2] = {0.0f, 0.0f};
    double mCourse = 0.0;
    uint64_t mParsedCount = 0;
    uint64_t mRejectedCount = 0;
    bool mLogging = false;
    Clock mClock;
};
