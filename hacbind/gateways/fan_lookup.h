#pragma once
// Ping fans, transducers and polar memory named by the bindings' inputs.

#include <cstdint>

class MemoryStruct;
class PingFan;
class Transducer;

namespace hacbind {

extern const char* const kUnknownFan;  // "Ping Fan not found in memory, check the PingFan id"

// The ping fan a MATLAB number names as an unsigned 64-bit id (truncated
// toward zero), or null: NaN, negative or too large numbers name no fan.
PingFan* fanWithId(double value);
// The same, keeping only the id's low 32 bits (as pvPolarMatrixWrite reads it).
PingFan* fanWithLow32Id(double value);
// The fan, or the call ends with kUnknownFan.
PingFan& requireFan(PingFan* fan);

// A transducer index as an unsigned 32-bit integer; false for a number that
// none can be (the index then names no transducer).
bool transducerIndexOf(double value, unsigned int& index);
// The fan's transducer of that index, or the call ends with `missing`.
Transducer& requireTransducer(PingFan& fan, double index, const char* missing, unsigned int& transducerIndex);
// The fan's polar memory for that transducer, or the call ends with kNoMemory:
// a transducer without data in the ping has none.
MemoryStruct& requireMemory(PingFan& fan, unsigned int transducerIndex);
extern const char* const kNoMemory;  // "Memory Struct not found Check transducer index"

}  // namespace hacbind
