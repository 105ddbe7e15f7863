// IsoTimeC: a time of day with its zone, converted to and from the ISO 8601
// basic forms hhmmss, hhmmssZ and hhmmss followed by a sign and hhmm.
#pragma once

#include <ctime>

#include "common/isolib/IsoErrors.h"
#include "common/isolib/JEXSYSTEMTIME.h"
#include "common/string/api/StringC.h"

// Offsets passed as timeOffset are decimal +-hhmm numbers (+0530 is 530,
// -0800 is -800), or c_isoNoOffset: the local standard offset with daylight
// saving unknown.
constexpr int c_isoNoOffset = -9999;

// A value type; one thread at a time. Fields are not normalised by the
// constructor; valid() tells whether they form a time of day.
class IsoTimeC {
  public:
    enum ZoneE { Local = 0, Gmt = 1, UTC = 1 };

    // *dayOffset (when given) becomes 0. An offset the zone rules reject
    // marks the time invalid.
    IsoTimeC(int hour, int minute, int second, ZoneE zone, int timeOffset, int* dayOffset);
    // Copies every field, the daylight-saving flags included.
    IsoTimeC(const IsoTimeC& other) = default;
    // Copies zone, fields, offset and invalid flag; daylight saving becomes
    // unknown.
    IsoTimeC& operator=(const IsoTimeC& other);

    BooleanT valid() const;
    ZoneE GetZone() const { return m_zone; }
    // The offset as +-hhmm, one hour more while daylight saving is in effect.
    int GetTimeOffset() const;
    static BooleanT CheckTimeOffset(int timeOffset);

    // The zone is compared by ==, ignored by < and >; the offset never.
    bool operator==(const IsoTimeC& other) const;
    bool operator<(const IsoTimeC& other) const;
    bool operator>(const IsoTimeC& other) const;
    // Seconds from other to this time of day, zones ignored.
    time_t MinusInSeconds(const IsoTimeC& other) const;
    time_t operator-(const IsoTimeC& other) const { return MinusInSeconds(other); }

    // Adds the amounts (any sign) and returns the carry in days.
    int Add(int hour, int min, int sec);
    // A copy advanced by sec seconds, the day carry dropped.
    IsoTimeC operator+(long sec) const;
    // Advance this time (carry dropped) and return a copy of it.
    IsoTimeC operator+=(long sec);
    IsoTimeC operator-=(long sec);

    // Converts the time of day to zone using the offset; returns the carry.
    int SetZone(ZoneE zone);
    // Applies the zone rules; false (nothing changed) for a rejected offset.
    BooleanT HandleZoneChecks(ZoneE zone, int timeOffset);

    // Null marks the time invalid.
    void Set(const tm* p_tm, ZoneE zone, int timeOffset);
    void Get(tm* p_tm) const;
    void Set(const JEXSYSTEMTIME* p_st, ZoneE zone);
    void Get(JEXSYSTEMTIME* p_st) const;
    void SetCurrent(ZoneE zone);

    // hhmmss, then "Z" for UTC or, when asked, the sign and four digits of
    // the offset. 0xE0D70064 for an invalid time or a null text.
    JexResultT toString(StringC* p_time, BooleanT p_showTimeOffset, int* DayAdjust) const;
    // Reads the basic form; p_allowExtended also takes hh:mm:ss, hh:mm, hh
    // and offsets with ':' or of hours alone.
    JexResultT fromString(StringC p_time, BooleanT p_allowExtended);

    int m_hour;
    int m_minute;
    int m_second;
    ZoneE m_zone;
    int m_tzOffset;          // minutes east of UTC (a UTC time: the local standard offset)
    BooleanT m_dstFlag;      // daylight saving in effect: 60 minutes more
    BooleanT m_dstKnown;     // m_dstFlag is known
    BooleanT m_set_invalid;  // set from nothing

  private:
    // Normalises the fields and the carry; see Add.
    int normalise(long days, long hour, long min, long sec);
};
