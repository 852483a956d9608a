#pragma once
// Sounder ids of the sounder bindings.

#include <cstdint>

class Sounder;

namespace hacbind {

// The sounder id a MATLAB number names (truncated toward zero); false for a
// number that no unsigned 32-bit id can be (NaN, negative, too large).
bool sounderIdOf(double value, std::uint32_t& id);

// The latest definition of the sounder that input 1 names, or the call ends
// with kUnknownSounder.
Sounder& requireSounder(double value);
extern const char* const kUnknownSounder;

}  // namespace hacbind
