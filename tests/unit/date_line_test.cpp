// The date line's rule on its own: the weekday and month names looked up by number.
#include <string>

#include <gtest/gtest.h>

#include "dialogue/date_line.h"

namespace {

TEST(DateLine, NamesAreLookedUpByNumber) {
    // Every name of both tables, and an index past the end gives no name at all.
    static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat", ""};
    static constexpr const char* kMonths[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May",  "June", "July",
                                              "Aug.", "Sept.", "Oct.", "Nov.", "Dec.", ""};
    for (uint16_t i = 0; i < 8; ++i) {
        View name = NameAt(kWeekdayNames, i);
        EXPECT_EQ(std::string(name.p, name.n), kWeekdays[i]);
    }
    for (uint16_t i = 0; i < 13; ++i) {
        View name = NameAt(kMonthNames, i);
        EXPECT_EQ(std::string(name.p, name.n), kMonths[i]);
    }
    DateLineText line{};
    BuildDateLine(9, Lit("13-05-1997"), line);  // out of range: the names are left out
    EXPECT_EQ(std::string(line.p, line.n), ".  05, 1997");
}

}  // namespace
