// Code page 437's table for names against the screens' own (host/screens/cp437.cpp): every
// character of the upper half comes back as its byte, and no other character as any.
#include <gtest/gtest.h>

#include <map>

#include "core/code_page_437.h"
#include "host/screens/cp437.h"

namespace {

TEST(CodePage437, EveryCharacterOfTheUpperHalfAndNoOther) {
    std::map<uint32_t, uint8_t> bytes;
    for (int byte = 128; byte < 256; ++byte) bytes[Cp437Character(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
    ASSERT_EQ(bytes.size(), 128u);
    int wrong = 0;
    for (uint32_t character = 0; character < 0x10000; ++character) {
        auto found = bytes.find(character);
        uint8_t expected = found == bytes.end() ? kNoCodePage437 : found->second;
        if (CodePage437Of(static_cast<uint16_t>(character)) != expected && ++wrong <= 10) ADD_FAILURE() << std::hex << "U+" << character;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
