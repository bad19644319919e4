// WeekdayNames and MonthNames, and the date line built from them.
#include "dialogue/date_line.h"
#include "platform/memory.h"

// One text per table keeps the DOS side small: NameAt finds the names by counting separators.
const View kWeekdayNames = Lit("Sun|Mon|Tues|Wed|Thur|Fri|Sat|");
const View kMonthNames = Lit("Jan.|Feb.|Mar.|Apr.|May|June|July|Aug.|Sept.|Oct.|Nov.|Dec.|");

BEFORE_COMMANDS void BuildDateLine(uint8_t weekday, View date, DateLineText& out) {
    // mm-dd-yyyy: the month as a number, the day and the year as they stand.
    uint16_t month = 0;
    if (date.n >= 2) month = static_cast<uint16_t>((date.p[0] - '0') * 10 + (date.p[1] - '0'));
    // At most the longest names, ". ", " ", two digits, ", " and four digits: 20 characters.
    char* end = Put(out.p, NameAt(kWeekdayNames, weekday));
    end = Put(end, Lit(". "));
    end = Put(end, NameAt(kMonthNames, static_cast<uint16_t>(month - 1)));
    end = Put(end, Lit(" "));
    end = Put(end, Slice(date, 3, 2));
    end = Put(end, Lit(", "));
    end = Put(end, Slice(date, 6, 4));
    out.n = static_cast<uint16_t>(end - out.p);
}
