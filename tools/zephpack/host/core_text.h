// Between the host tool's std::string and the installer's counted texts.
#pragma once
#include <cstdint>
#include <string>

#include "core/text.h"

// The installer's texts are at most 65,535 bytes; callers refuse anything longer first.
constexpr size_t kMaxViewBytes = UINT16_MAX;
inline View AsView(const std::string& s) { return View{s.data(), static_cast<uint16_t>(s.size())}; }
inline std::string AsString(View v) { return std::string(v.p, v.n); }
