/*
 * Converts between seconds counted from 1970 and calendar text by integer arithmetic alone, with
 * no time zone or system calendar involved. Both writers split the seconds into a Civil and share
 * one date layout; the parser reads the journal's layout back unit by unit and joins the fields
 * again. CivilFrom and SecondsFrom must stay exact inverses, and a change to the journal's layout
 * must be made in writer and parser alike.
 */
#include "journal/time_text.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

struct Civil {
    int64_t year;
    uint32_t month, day, hour, minute, second;
};

// The proleptic Gregorian date of a day counted from 1970-01-01 (days from civil, inverted).
Civil CivilFrom(int64_t seconds) {
    int64_t days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so a moment before 1970 needs a borrow: -1 gives day 0, rest
    // -1, which becomes day -1, rest 86399 (1969-12-31 23:59:59).
    if (rest < 0) rest += kSecondsPerDay, days -= 1;
    // Days now count from 0000-03-01: with years that begin in March, the leap day comes last and
    // shifts no other month.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters on an era's final day:
    // 146096 gives 145999 / 365 = 399, where 400 would overrun the era.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months from March, 0 to 11; day 31 gives 157 / 153 = 1, and the day below 31 - 31 + 1 = 1:
    // April 1.
    int64_t shifted = (5 * dayOfYear + 2) / 153;
    Civil c;
    c.day = uint32_t(dayOfYear - (153 * shifted + 2) / 5 + 1);
    c.month = uint32_t(shifted < 10 ? shifted + 3 : shifted - 9);
    c.year = yearOfEra + era * 400 + (c.month <= 2 ? 1 : 0);
    c.hour = uint32_t(rest / 3600);
    c.minute = uint32_t(rest / 60 % 60);
    c.second = uint32_t(rest % 60);
    return c;
}

int64_t SecondsFrom(const Civil& c) {
    // January and February belong to the March-based year before.
    int64_t year = c.year - (c.month <= 2 ? 1 : 0);
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (c.month > 2 ? c.month - 3 : c.month + 9) + 2) / 5 + c.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    int64_t days = era * 146097 + dayOfEra - 719468;
    return days * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
}

void AppendNumber(Char* buffer, uint32_t capacity, int64_t value, uint32_t digits) {
    if (value < 0) {
        TextAppend(buffer, capacity, u"-");
        value = -value;
    }
    TextAppendUnsigned(buffer, capacity, uint32_t(value), digits);
}

void AppendDateAndTime(Char* buffer, uint32_t capacity, const Civil& c, const Char* between) {
    AppendNumber(buffer, capacity, c.year, 4);
    TextAppend(buffer, capacity, u"-");
    TextAppendUnsigned(buffer, capacity, c.month, 2);
    TextAppend(buffer, capacity, u"-");
    TextAppendUnsigned(buffer, capacity, c.day, 2);
    TextAppend(buffer, capacity, between);
    TextAppendUnsigned(buffer, capacity, c.hour, 2);
    TextAppend(buffer, capacity, u":");
    TextAppendUnsigned(buffer, capacity, c.minute, 2);
    TextAppend(buffer, capacity, u":");
    TextAppendUnsigned(buffer, capacity, c.second, 2);
}

// Reads count digits at *at; false when one is missing.
bool ReadDigits(const Char*& at, uint32_t count, uint32_t* value) {
    *value = 0;
    for (uint32_t k = 0; k < count; ++k, ++at) {
        if (*at < u'0' || *at > u'9') return false;
        *value = *value * 10 + uint32_t(*at - u'0');
    }
    return true;
}

// Steps on even at a mismatch, perhaps past the terminating zero, so the caller must stop at the
// first false.
bool Expect(const Char*& at, Char unit) { return *at++ == unit; }

}  // namespace

void AppendReportTime(Char* buffer, uint32_t capacity, const platform::PreciseTime& time) {
    AppendDateAndTime(buffer, capacity, CivilFrom(time.seconds), u" ");
    TextAppend(buffer, capacity, u" UTC");
}

void AppendJournalTime(Char* buffer, uint32_t capacity, const platform::PreciseTime& time) {
    AppendDateAndTime(buffer, capacity, CivilFrom(time.seconds), u"T");
    TextAppend(buffer, capacity, u".");
    TextAppendUnsigned(buffer, capacity, time.nanoseconds, 9);
    TextAppend(buffer, capacity, u"Z");
}

bool ParseJournalTime(const Char* text, platform::PreciseTime* time) {
    const Char* at = text;
    bool negative = *at == u'-';
    if (negative) ++at;
    uint32_t year, month, day, hour, minute, second, nanoseconds;
    // The order is the layout, and || stops at the first misfit, before anything is read past the
    // text's end.
    if (!ReadDigits(at, 4, &year) || !Expect(at, u'-') || !ReadDigits(at, 2, &month) || !Expect(at, u'-') ||
        !ReadDigits(at, 2, &day) || !Expect(at, u'T') || !ReadDigits(at, 2, &hour) || !Expect(at, u':') ||
        !ReadDigits(at, 2, &minute) || !Expect(at, u':') || !ReadDigits(at, 2, &second) || !Expect(at, u'.') ||
        !ReadDigits(at, 9, &nanoseconds) || !Expect(at, u'Z') || *at != 0)
        return false;
    // Second 60 passes and counts as the next minute's second 0.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
    Civil c{negative ? -int64_t(year) : int64_t(year), month, day, hour, minute, second};
    time->seconds = SecondsFrom(c);
    time->nanoseconds = nanoseconds;
    return true;
}
