// Paths given to zephpack as typed into the dialogue's fields: refused where the field editor
// would refuse a key, with the reason.
#include <gtest/gtest.h>

#include <string>

#include "path_fields.h"

namespace {

TEST(PathFieldsTest, TypedPathsAreTakenAsTheFieldEditorTakesKeys) {
    static const struct {
        const char* typed;
        bool destination;
        bool taken;
        const char* reason;  // a part of the error
    } kCases[] = {
        {"c:\\games\\star\\", true, true, ""},
        {"C:\\STAR.FAL\\", true, false, "refuses \".\" (position 8)"},
        {"C:\\STAR-FAL\\", true, false, "refuses \"-\""},
        {"C:\\STAR\tFAL\\", false, false, "control character"},
        {"C\\STAR\\", true, false, "drive letter and a colon"},
        {"D:", false, true, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        PathText field{};
        std::string error;
        bool taken = c.destination ? TypedDestination(c.typed, field, error) : TypedSource(c.typed, field, error);
        EXPECT_EQ(taken, c.taken);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (taken) EXPECT_EQ(FieldText(field).size(), std::string(c.typed).size());
    }
    // 64 characters fill the field as far as it can be typed; a 65th cannot be.
    std::string longest = "C:\\" + std::string(61, 'A');
    PathText field{};
    std::string error;
    EXPECT_TRUE(TypedDestination(longest, field, error)) << error;
    EXPECT_FALSE(TypedDestination(longest + "A", field, error));
    EXPECT_NE(error.find("64 characters"), std::string::npos) << error;
}

}  // namespace
