// A register word of the checked build: its value, and whether the caller named it since the last call.
#pragma once
#include <stdint.h>

// Reads and writes like a uint16_t. A write names the register; DosInterrupt (checked_interrupt.cpp)
// fills the registers no one named with junk before the call and leaves the results unnamed, so
// a call that relies on what the last call left in a register gets junk there instead.
class RegisterWord {
  public:
    constexpr RegisterWord() : value_(0), named_(true) {}  // RegisterRecord{}: all named, all 0
    explicit constexpr RegisterWord(uint16_t value) : value_(value), named_(true) {}
    constexpr RegisterWord& operator=(uint16_t value) {
        value_ = value;
        named_ = true;
        return *this;
    }
    constexpr operator uint16_t() const { return value_; }

    uint16_t value_;
    bool named_;
};
