/*
 * Parses ISO-8601 text into a DateTime, writes it back, and converts between DateTime and system
 * clock instants. Parsing moves one Cursor through date, time and zone in turn, then checks the
 * field ranges, and only then shifts a zoned time to UTC. A text without a zone keeps its fields
 * as written with isUtc unset, and toTimePoint later reads them as local time. The zone shift and
 * both clock conversions share the day-number arithmetic, which counts whole days from 1970-01-01.
 */
#include "models/database/date_time.h"

#include <cstdio>
#include <ctime>

namespace kelvanto {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years start in March here, so January and February belong to the year before and a leap day
    // falls at the very end.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are moved down by 399 first to get the
    // floor: year -1 falls in era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Days before the month, counted from March: April is month 1, and (153 * 1 + 2) / 5 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date gives
    // era 4 and day 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, DateTime& date)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days gathered so far before dividing by 365; without this, days late in
    // the era would land in the next year.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    date.day = static_cast<std::int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    date.month = static_cast<std::int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // The year goes up by one again for January and February, so date.month must be set before
    // this line.
    date.year = static_cast<std::int32_t>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
}

int daysInMonth(std::int32_t year, std::int32_t month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12, as it indexes the table; parse() checks that before calling.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// A forward-only reader over text it doesn't own. A failed read may already have consumed
// characters, so callers give up on failure instead of trying another form.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }

    bool atEnd() const { return position_ == text_.size(); }
    // The '\0' at the end matches no digit or separator, so the readers stop there without a
    // bounds check of their own.
    char peek() const { return atEnd() ? '\0' : text_[position_]; }

    bool take(char wanted)
    {
        if (peek() != wanted)
            return false;
        ++position_;
        return true;
    }

    // Reads exactly `count` digits.
    bool digits(int count, std::int32_t& value)
    {
        value = 0;
        for (int index = 0; index < count; ++index) {
            const char character = peek();
            if (character < '0' || character > '9')
                return false;
            value = value * 10 + (character - '0');
            ++position_;
        }
        return true;
    }

    // Reads between `least` and `most` digits.
    int digitRun(int least, int most, std::int32_t& value)
    {
        value = 0;
        int count = 0;
        while (count < most && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (peek() - '0');
            ++position_;
            ++count;
        }
        // Too few digits give -1, which callers test as a negative result.
        return count >= least ? count : -1;
    }

    // A fraction of a second: keeps microseconds and ignores finer digits.
    bool fraction(std::int32_t& microseconds)
    {
        microseconds = 0;
        int count = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (count < 6)
                microseconds = microseconds * 10 + (peek() - '0');
            ++count;
            ++position_;
        }
        // Pads to six digits: ".5" becomes 500000, while ".1234567" is cut to 123456. A separator
        // with no digit after it is refused.
        for (int padding = count; padding < 6; ++padding)
            microseconds *= 10;
        return count > 0;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool parseDate(Cursor& cursor, DateTime& date)
{
    // The sign has to be looked at before take() consumes it.
    const bool negative = cursor.peek() == '-';
    const bool signedYear = cursor.take('+') || cursor.take('-');
    if (signedYear) {
        if (cursor.digitRun(4, 6, date.year) < 0)
            return false;
        if (negative)
            date.year = -date.year;
    } else if (!cursor.digits(4, date.year)) {
        return false;
    }
    // The first hyphen settles the form: 2024-01-15 and 20240115 both pass, but 2024-0115 fails
    // because the second hyphen is then required.
    if (cursor.take('-'))
        return cursor.digits(2, date.month) && cursor.take('-') && cursor.digits(2, date.day);
    return cursor.digits(2, date.month) && cursor.digits(2, date.day);
}

bool parseTime(Cursor& cursor, DateTime& date)
{
    if (!cursor.digits(2, date.hour))
        return false;
    // A colon after the hour selects the extended form, 10:30:15, and its absence the compact one,
    // 103015. Either may stop after the hour or the minute.
    const bool extended = cursor.take(':');
    if (!extended && (cursor.peek() < '0' || cursor.peek() > '9'))
        return true;
    if (!cursor.digits(2, date.minute))
        return false;
    // Stopping here is no error yet: in 10:3015 the remaining 15 goes on to parseZone, which
    // refuses it because it isn't a zone.
    if (extended ? !cursor.take(':') : (cursor.peek() < '0' || cursor.peek() > '9'))
        return true;
    if (!cursor.digits(2, date.second))
        return false;
    if (cursor.take('.') || cursor.take(','))
        return cursor.fraction(date.microsecond);
    return true;
}

// Reads a zone designator; `offsetMinutes` is east of UTC.
bool parseZone(Cursor& cursor, bool& hasZone, std::int32_t& offsetMinutes)
{
    // One space may stand before the zone. If nothing follows, the time counts as having no zone.
    cursor.take(' ');
    offsetMinutes = 0;
    hasZone = false;
    if (cursor.atEnd())
        return true;
    hasZone = true;
    if (cursor.take('Z') || cursor.take('z'))
        return true;
    const bool negative = cursor.peek() == '-';
    if (!cursor.take('+') && !cursor.take('-'))
        return false;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    if (!cursor.digits(2, hours))
        return false;
    // Accepts +05, +05:30 and +0530; the minutes stay 0 when only hours are given.
    if (cursor.take(':')) {
        if (!cursor.digits(2, minutes))
            return false;
    } else if (!cursor.atEnd() && !cursor.digits(2, minutes)) {
        return false;
    }
    if (hours > 23 || minutes > 59)
        return false;
    // The sign covers hours and minutes together: -03:30 gives -(3 * 60 + 30) = -210.
    offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    Cursor cursor(text);
    DateTime date;
    if (!parseDate(cursor, date))
        return std::nullopt;
    bool hasZone = false;
    std::int32_t offsetMinutes = 0;
    if (!cursor.atEnd()) {
        if (!cursor.take('T') && !cursor.take('t') && !cursor.take(' '))
            return std::nullopt;
        // The final atEnd() refuses trailing text, so a valid beginning alone isn't enough.
        if (!parseTime(cursor, date) || !parseZone(cursor, hasZone, offsetMinutes) || !cursor.atEnd())
            return std::nullopt;
    }
    // The month tests come first so that short-circuiting keeps daysInMonth() from a bad index.
    // The fields are checked as written, before the zone shift, so hour 24 and second 60 are
    // refused.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysInMonth(date.year, date.month) || date.hour > 23 ||
        date.minute > 59 || date.second > 59)
        return std::nullopt;
    if (hasZone) {
        // An offset east of UTC is subtracted: 2024-01-01T00:30+01:00 becomes 2023-12-31T23:30Z.
        // Offsets are whole minutes, so the microseconds need no change.
        const std::int64_t seconds = daysFromCivil(date.year, date.month, date.day) * 86400 + date.hour * 3600 +
            date.minute * 60 + date.second - std::int64_t{offsetMinutes} * 60;
        std::int64_t days = seconds / 86400;
        std::int64_t secondOfDay = seconds % 86400;
        // The remainder is negative before 1970, so a day is borrowed: -1 second becomes day -1,
        // second 86399, which is 1969-12-31T23:59:59.
        if (secondOfDay < 0) {
            secondOfDay += 86400;
            --days;
        }
        civilFromDays(days, date);
        date.hour = static_cast<std::int32_t>(secondOfDay / 3600);
        date.minute = static_cast<std::int32_t>(secondOfDay / 60 % 60);
        date.second = static_cast<std::int32_t>(secondOfDay % 60);
        date.isUtc = true;
    }
    return date;
}

std::string DateTime::toIso8601() const
{
    char yearText[16];
    // Years outside 0 to 9999 get a sign and six digits, which parseDate reads back: -44 is
    // written as -000044.
    if (year >= 0 && year <= 9999)
        std::snprintf(yearText, sizeof yearText, "%04d", year);
    else
        std::snprintf(yearText, sizeof yearText, "%c%06d", year < 0 ? '-' : '+', year < 0 ? -year : year);
    char text[64];
    std::snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02d.%03d", yearText, month, day, hour, minute, second,
                  microsecond / 1000);
    std::string result = text;
    // The three finer digits appear only when needed: 120000 microseconds end in .120 and 123456
    // in .123456.
    if (microsecond % 1000 != 0) {
        std::snprintf(text, sizeof text, "%03d", microsecond % 1000);
        result += text;
    }
    if (isUtc)
        result += 'Z';
    return result;
}

std::chrono::system_clock::time_point DateTime::toTimePoint() const
{
    using namespace std::chrono;
    std::int64_t seconds = 0;
    if (isUtc) {
        seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    } else {
        std::tm local{};
        // std::tm counts years from 1900 and months from 0.
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // -1 lets mktime decide whether daylight saving time applies on that date in the process's
        // time zone.
        local.tm_isdst = -1;
        seconds = static_cast<std::int64_t>(std::mktime(&local));
    }
    // The explicit cast is needed because the clock's tick differs between platforms and may be
    // coarser than a microsecond.
    return system_clock::time_point(
        duration_cast<system_clock::duration>(std::chrono::seconds(seconds) + microseconds(microsecond)));
}

DateTime DateTime::utcFromTimePoint(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    const std::int64_t totalMicroseconds = duration_cast<microseconds>(instant.time_since_epoch()).count();
    std::int64_t seconds = totalMicroseconds / 1000000;
    std::int64_t micro = totalMicroseconds % 1000000;
    // Microseconds are borrowed before the split into days, since this can make the seconds
    // negative: -1 microsecond becomes second -1 and 999999, then day -1 and second 86399.
    if (micro < 0) {
        micro += 1000000;
        seconds -= 1;
    }
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        days -= 1;
    }
    DateTime date;
    civilFromDays(days, date);
    date.hour = static_cast<std::int32_t>(secondOfDay / 3600);
    date.minute = static_cast<std::int32_t>(secondOfDay / 60 % 60);
    date.second = static_cast<std::int32_t>(secondOfDay % 60);
    date.microsecond = static_cast<std::int32_t>(micro);
    date.isUtc = true;
    return date;
}

}  // namespace kelvanto
