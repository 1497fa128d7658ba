// The identification reply: which software the device runs, its version and
// its coprocessor count, decoded from the value query with argument 0.
#pragma once

#include <cstdint>
#include <string>

namespace session {

struct Identification {
    int kind = -1;                 // kind letter, or -1 when not recognised
    bool programmerRunning = true; // false for the initial programmer, loader and BF-506 kinds
    std::uint32_t coprocessors = 0; // 0 to 15
    std::uint32_t version = 0;     // V = major*10000 + minor*100 + patch
    std::string kindText;          // "Программатор  " and the others; empty when not recognised
};

// Kind letters of the identification reply.
inline constexpr int kKindInitial = 'e';
inline constexpr int kKindLoader = 'f';
inline constexpr int kKindProgrammer = 'g';
inline constexpr int kKindBf506Programmer = 'k';
inline constexpr int kKindBf506Boot = 'l';

Identification decodeIdentification(std::uint16_t code, std::uint32_t value);

// "Ver. %u.%u.%u" of V.
std::string versionText(std::uint32_t version);

// The description line: kind text, version text and, for the programmer with
// coprocessors, "  [Сопроцессоров: %u]". Empty when the kind is not recognised.
std::string describe(const Identification& id);

} // namespace session
