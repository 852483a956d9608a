#pragma once
// The polar memory of one transducer as MATLAB matrices, and back.

#include <mex.h>

class MemoryStruct;

namespace hacbind {

// Marker of a filtered sample in every output.
constexpr double kFilteredSample = -15000;

// PolarMatrixStruct of a transducer's polar memory: I x O matrices (I samples,
// O beams). Angle and overlap grids are read only when their counts are the
// amplitude grid's; otherwise, like absent grids, their fields stay empty.
mxArray* polarMatrixStruct(MemoryStruct& memory);

// Writes m_Amplitude (and, when both are given and the memory has angles,
// m_AthwartAngle / m_AlongAngle) of structure `s` into the memory. Every
// matrix must be I x O, else "Matrix size is different from PolarMemorySize"
// and nothing is written.
void writePolarMatrix(const mxArray* s, MemoryStruct& memory);

}  // namespace hacbind
