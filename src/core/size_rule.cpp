// The number rule of @SIZE@: decimal or "&H" hex, 32-bit wrap, the cap, and what is refused.
#include "core/size_rule.h"
#include "core/package_layout.h"

static int8_t DigitValue(char c, uint8_t base) {
    uint8_t value = static_cast<uint8_t>(c - '0');
    if (value > 9) {
        // OR 20h makes A to F a to f and leaves no other character in that range.
        uint8_t letter = static_cast<uint8_t>((static_cast<uint8_t>(c) | 0x20) - 'a');
        value = static_cast<uint8_t>(letter < 6 ? letter + 10 : 0xFF);
    }
    return value < base ? static_cast<int8_t>(value) : -1;
}

bool ReadRequiredSize(View value, int32_t& size) {
    if (value.n == 0) return false;
    uint16_t i = 0;
    while (i < value.n && value[i] == ' ') ++i;
    bool hex = i < value.n && value[i] == '&';
    bool negative = !hex && i < value.n && value[i] == '-';
    if (hex) i = static_cast<uint16_t>(i + 2);  // "&" and the letter after it (normally H)
    if (negative) ++i;
    uint8_t base = hex ? 16 : 10;
    if (hex && i >= value.n) return false;  // nothing after "&H"
    uint32_t number = 0;                    // wraps, as a 32-bit number does
    for (; i < value.n; ++i) {
        int8_t digit = DigitValue(value[i], base);
        if (digit < 0) {
            if (hex) return false;  // every character after "&H" must be a digit
            break;                  // decimal stops at the first non-digit
        }
        number = number * base + static_cast<uint8_t>(digit);
    }
    if (negative) number = 0u - number;
    // A negative size would be stored as an unrelated positive one: refused.
    if (number > 0x7FFFFFFFu) return false;
    size = number > kMaxRequiredSize ? static_cast<int32_t>(kMaxRequiredSize)
                                     : static_cast<int32_t>(number);
    return true;
}
