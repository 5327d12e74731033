// Turns the calendar fields of a date into text by a pattern of date field
// letters (the Unicode date format patterns): "HH:mm yy/MM/dd", "d MMMM yyyy",
// "EEE h a". Formats only; there is no parsing.
//
// Letters: G era; y Y u year (two letters keep the last two digits); Q q
// quarter; M L month; w week of year; W week of month (day / 7 + 1); d day;
// D day of year; E e c weekday; a AM or PM; H K h k hours (0-23, 0-11, 1-12,
// 1-24); m minute; s second; S fraction of a second, truncated to as many
// digits as letters; z the fields' zone name. F g A Z v give "???". Text
// between apostrophes is copied; two apostrophes side by side give one.
// The week, day of year and weekday are those of the fields' instant in the
// fields' own zone; the other letters use the fields as they stand.
#pragma once

#include "NGregorianDate.h"
#include "NString.h"

class NDateFormatter
{
public:
    NDateFormatter() = default;
    virtual ~NDateFormatter() = default;

    NString Format(const NGregorianDate& fields, const NString& pattern) const;
};
