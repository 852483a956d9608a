#pragma once
// MATLAB structures of the kernel's objects: sounder definitions, ping fans
// and their single targets. A missing kernel object (null) leaves its field,
// or all the fields of its element, empty.

#include <mex.h>

class PingFan;
class PingFanSingleTarget;
class Sounder;
class VelmoraModule;

namespace hacbind {

// SounderStruct of a sounder, or of null: a 1 x 1 structure with all fields empty.
mxArray* sounderStruct(Sounder* sounder);
// The 1 x N SounderStruct array of every sounder defined.
mxArray* allSoundersStruct();

// PingFanStruct of a ping fan.
mxArray* pingFanStruct(PingFan& fan);
// SingleTargetFanStruct of a fan's single targets (null: none, so a 1 x 0
// m_splitBeamData).
mxArray* singleTargetFanStruct(PingFan& fan, PingFanSingleTarget* targets, VelmoraModule& velmora);

}  // namespace hacbind
