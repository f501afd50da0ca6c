#pragma once
// Counts the bytes held through operator new, program-wide, with the most
// held at once since the last reset. Linking AllocationCounter.cpp into a
// test replaces the global operator new and delete.
#include <cstddef>

namespace AllocationCounter {

// Starts a new peak at what is held now.
void ResetPeak();
// Most bytes held at once since ResetPeak, above what was held then.
long long PeakAboveReset();
// Bytes held now above what was held at ResetPeak.
long long HeldAboveReset();

} // namespace AllocationCounter
