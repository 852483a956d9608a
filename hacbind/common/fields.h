/*
 * Holds the MATLAB structure field names as constant arrays, one per structure. FieldTable pairs
 * such an array with its length, so a caller takes names and count from one value. fieldTable
 * fills in the count from the array's own size, so adding or removing a name never leaves a stale
 * count. Each array is an inline constexpr variable: one definition shared by every file that
 * includes the header.
 */
#pragma once
// Field names of the structures the bindings exchange with MATLAB, in the
// order the fields are created. Data only: no Octave include, so the tables
// are checked without an interpreter.

#include <cstddef>

namespace hacbind {

// A view, not a copy: names points into one of the arrays below, whose static storage outlives
// every table.
struct FieldTable {
    const char* const* names;
    int count;
};

template <std::size_t N>
constexpr FieldTable fieldTable(const char* const (&names)[N])
{
    // Example: fieldTable(fields::kTransducer) gives count 20, its number of names; the cast gives
    // the int the table carries.
    return {names, static_cast<int>(N)};
}

namespace fields {

// Sounder definitions.
inline constexpr const char* kSounder[] = {
    "m_SounderId", "m_soundVelocity", "m_triggerMode", "m_numberOfTransducer",
    "m_pingInterval", "m_isMultiBeam", "m_nbBeamPerFan", "m_transducer"};
// The strings are exactly the field names MATLAB code reads, so renaming one, even to respell it,
// changes what a script must write.
inline constexpr const char* kTransducer[] = {
    "m_transName", "m_transSoftVersion", "m_pulseDuration", "m_pulseShape", "m_pulseSlope",
    "m_pulseForm", "m_timeSampleInterval", "m_frequencyBeamSpacing", "m_frequencySpaceShape",
    "m_transPower", "m_transDepthMeter", "m_platformId", "m_transShape",
    "m_transFaceAlongAngleOffsetRad", "m_transFaceAthwarAngleOffsetRad", "m_transRotationAngleRad",
    "m_numberOfSoftChannel", "m_beamsSamplesSpacing", "m_SoftChannel", "m_pPlatform"};
// 32 names, created in this order. m_isMultiBeam also names a kSounder field: a name needs to be
// unique only within its own table, which makes one structure.
inline constexpr const char* kSoftChannel[] = {
    "m_PolarId", "m_isReferenceBeam", "m_groupId", "m_isMultiBeam", "m_softChannelId",
    "m_channelName", "m_dataType", "m_beamType", "m_acousticFrequency", "m_startFrequency",
    "m_endFrequency", "m_startSample", "m_mainBeamAlongSteeringAngleRad",
    "m_mainBeamAthwartSteeringAngleRad", "m_absorptionCoef", "m_transmissionPower",
    "m_beamAlongAngleSensitivity", "m_beamAthwartAngleSensitivity", "m_beam3dBWidthAlongRad",
    "m_beam3dBWidthAthwartRad", "m_beamEquTwoWayAngle", "m_beamGain", "m_beamSACorrection",
    "m_bottomDetectionMinDepth", "m_bottomDetectionMaxDepth", "m_bottomDetectionMinLevel",
    "m_AlongTXRXWeightId", "m_AthwartTXRXWeightId", "m_SplitBeamAlongTXRXWeightId",
    "m_SplitBeamAthwartTXRXWeightId", "m_bandWidth", "m_singleTargetParameter"};
inline constexpr const char* kSingleTargetParameter[] = {
    "m_startLogTimeCPU", "m_startLogTimeFraction", "m_splitBeamParameterChannelId", "m_minimumValue",
    "m_minimumEchoLength", "m_maximumEchoLenght", "m_maximumGainCompensation",
    "m_maximumPhaseCompensation"};
inline constexpr const char* kPlatform[] = {"along_ship_offset", "athwart_ship_offset", "depth_offset"};

// Ping fans and single targets.
inline constexpr const char* kPingFan[] = {
    "m_meanTimeCPU", "m_meanTimeFraction", "m_pingId", "m_pingHacId", "m_sounderId",
    "m_cumulatedNav", "m_cumulatedDistance", "m_maxRange", "m_maxRangeWasFound",
    "navigationAttribute", "navigationPosition", "navigationAttitude", "beam_data", "singleTarget"};
// Time fields here come fraction first, unlike the ping fan and the other navigation tables, and
// the fields are created in that order.
inline constexpr const char* kNavigationAttribute[] = {
    "m_meanTimeFraction", "m_meanTimeCPU", "m_navigationSystem", "m_headingRad", "m_speedMeter"};
inline constexpr const char* kNavigationPosition[] = {
    "m_meanTimeCPU", "m_meanTimeFraction", "m_longitudeDeg", "m_lattitudeDeg", "m_gpsTime",
    "m_positionningSystem"};
inline constexpr const char* kNavigationAttitude[] = {
    "m_meanTimeCPU", "m_meanTimeFraction", "pitchRad", "rollRad", "yawRad", "sensorHeaveMeter"};
inline constexpr const char* kBeamData[] = {
    "m_hacChannelId", "m_bottomRange", "m_bottomWasFound", "m_compensateheave", "m_compensateHeavePelvar"};
inline constexpr const char* kSingleTargetFan[] = {
    "m_meanTimeCPU", "m_meanTimeFraction", "m_pingId", "m_splitBeamData"};
inline constexpr const char* kSplitBeamData[] = {
    "m_parentSTId", "m_selectStartRange", "m_selectEndRange", "m_detectedBottom", "m_targetList"};
inline constexpr const char* kTarget[] = {
    "m_targetRange", "m_compensatedTS", "m_unCompensatedTS", "m_AlongShipAngleRad",
    "m_AthwartShipAngleRad", "m_positionBeamCoord", "m_positionWorldCoord", "m_trackLabel"};

// Polar memory.
inline constexpr const char* kPolarMatrix[] = {"m_Amplitude", "m_Overlap", "m_AthwartAngle", "m_AlongAngle"};

// Reader, writer and modules.
inline constexpr const char* kReaderParameter[] = {
    "m_chunkUseTimeStamp", "m_chunkTimeStamp", "m_chunkSounderId", "m_chunkNumberOfPingFan",
    "m_sortDataBeforeWrite"};
// These tables mix m_-prefixed and bare names, as kRunLimits shows; each string is used as
// written.
inline constexpr const char* kFileStatus[] = {"m_StreamClosed", "m_StreamDescName", "m_FileRun"};
inline constexpr const char* kFileRun[] = {"m_CurrentFileIdx", "m_FileList"};
inline constexpr const char* kRunLimits[] = {"MinTime", "MinPingID", "MaxTime", "MaxPingID"};
inline constexpr const char* kEsu[] = {"ESUCutType", "ESULength"};

}  // namespace fields
}  // namespace hacbind
