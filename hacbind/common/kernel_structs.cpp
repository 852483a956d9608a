#include "kernel_structs.h"

#include <cstdint>

#include <hackernel/HacKernel.h>

#include "convert.h"
#include "gateway.h"

namespace hacbind {

namespace {

mxArray* num(double v) { return makeScalar(v); }
mxArray* flag(bool v) { return makeFlag(v); }

mxArray* singleTargetParameterStruct(const SingleTargetParameter& p)
{
    StructArray s(1, fieldTable(fields::kSingleTargetParameter));
    s.set(0, "m_startLogTimeCPU", num(p.m_startLogTime.m_TimeCpu));
    s.set(0, "m_startLogTimeFraction", num(p.m_startLogTime.m_TimeFraction));
    s.set(0, "m_splitBeamParameterChannelId", num(p.m_splitBeamParameterChannelId));
    s.set(0, "m_minimumValue", num(p.m_minimumValue));
    s.set(0, "m_minimumEchoLength", num(p.m_minimumEchoLength));
    s.set(0, "m_maximumEchoLenght", num(p.m_maximumEchoLenght));
    s.set(0, "m_maximumGainCompensation", num(p.m_maximumGainCompensation));
    s.set(0, "m_maximumPhaseCompensation", num(p.m_maximumPhaseCompensation));
    return s.release();
}

void fillSoftChannel(StructArray& s, std::size_t i, const SoftChannel& c)
{
    s.set(i, "m_PolarId", num(c.m_PolarId));
    s.set(i, "m_isReferenceBeam", flag(c.m_isReferenceBeam));
    s.set(i, "m_groupId", num(c.m_groupId));
    s.set(i, "m_isMultiBeam", flag(c.m_isMultiBeam));
    s.set(i, "m_softChannelId", num(c.m_softChannelId));
    s.set(i, "m_channelName", makeText(c.m_channelName));
    s.set(i, "m_dataType", num(c.m_dataType));
    s.set(i, "m_beamType", num(c.m_beamType));
    s.set(i, "m_acousticFrequency", num(c.m_acousticFrequency));
    s.set(i, "m_startFrequency", num(c.m_startFrequency));
    s.set(i, "m_endFrequency", num(c.m_endFrequency));
    s.set(i, "m_startSample", num(c.m_startSample));
    s.set(i, "m_mainBeamAlongSteeringAngleRad", num(c.m_mainBeamAlongSteeringAngleRad));
    s.set(i, "m_mainBeamAthwartSteeringAngleRad", num(c.m_mainBeamAthwartSteeringAngleRad));
    s.set(i, "m_absorptionCoef", num(c.m_absorptionCoef));
    s.set(i, "m_transmissionPower", num(c.m_transmissionPower));
    s.set(i, "m_beamAlongAngleSensitivity", num(c.m_beamAlongAngleSensitivity));
    s.set(i, "m_beamAthwartAngleSensitivity", num(c.m_beamAthwartAngleSensitivity));
    s.set(i, "m_beam3dBWidthAlongRad", num(c.m_beam3dBWidthAlongRad));
    s.set(i, "m_beam3dBWidthAthwartRad", num(c.m_beam3dBWidthAthwartRad));
    s.set(i, "m_beamEquTwoWayAngle", num(c.m_beamEquTwoWayAngle));
    s.set(i, "m_beamGain", num(c.m_beamGain));
    s.set(i, "m_beamSACorrection", num(c.m_beamSACorrection));
    s.set(i, "m_bottomDetectionMinDepth", num(c.m_bottomDetectionMinDepth));
    s.set(i, "m_bottomDetectionMaxDepth", num(c.m_bottomDetectionMaxDepth));
    s.set(i, "m_bottomDetectionMinLevel", num(c.m_bottomDetectionMinLevel));
    s.set(i, "m_AlongTXRXWeightId", num(c.m_AlongTXRXWeightId));
    s.set(i, "m_AthwartTXRXWeightId", num(c.m_AthwartTXRXWeightId));
    s.set(i, "m_SplitBeamAlongTXRXWeightId", num(c.m_SplitBeamAlongTXRXWeightId));
    s.set(i, "m_SplitBeamAthwartTXRXWeightId", num(c.m_SplitBeamAthwartTXRXWeightId));
    s.set(i, "m_bandWidth", num(c.m_bandWidth));
    if (const SingleTargetParameter* p = c.GetSingleTargetParameter())
        s.set(i, "m_singleTargetParameter", singleTargetParameterStruct(*p));
}

mxArray* platformStruct(const Platform& p)
{
    StructArray s(1, fieldTable(fields::kPlatform));
    s.set(0, "along_ship_offset", num(p.along_ship_offset));
    s.set(0, "athwart_ship_offset", num(p.athwart_ship_offset));
    s.set(0, "depth_offset", num(p.depth_offset));
    return s.release();
}

void fillTransducer(StructArray& s, std::size_t i, Transducer& t)
{
    s.set(i, "m_transName", makeText(t.m_transName));
    s.set(i, "m_transSoftVersion", makeText(t.m_transSoftVersion));
    s.set(i, "m_pulseDuration", num(t.m_pulseDuration));
    s.set(i, "m_pulseShape", num(t.m_pulseShape));
    s.set(i, "m_pulseSlope", num(t.m_pulseSlope));
    s.set(i, "m_pulseForm", num(t.m_pulseForm));
    s.set(i, "m_timeSampleInterval", num(t.m_timeSampleInterval));
    s.set(i, "m_frequencyBeamSpacing", num(t.m_frequencyBeamSpacing));
    s.set(i, "m_frequencySpaceShape", num(t.m_frequencySpaceShape));
    s.set(i, "m_transPower", num(t.m_transPower));
    s.set(i, "m_transDepthMeter", num(t.m_transDepthMeter));
    s.set(i, "m_platformId", num(t.m_platformId));
    s.set(i, "m_transShape", num(t.m_transShape));
    s.set(i, "m_transFaceAlongAngleOffsetRad", num(t.m_transFaceAlongAngleOffsetRad));
    s.set(i, "m_transFaceAthwarAngleOffsetRad", num(t.m_transFaceAthwarAngleOffsetRad));
    s.set(i, "m_transRotationAngleRad", num(t.m_transRotationAngleRad));
    s.set(i, "m_numberOfSoftChannel", num(t.m_numberOfSoftChannel));
    s.set(i, "m_beamsSamplesSpacing", num(t.m_beamsSamplesSpacing));
    // Polar order; a channel the transducer cannot give stays an empty element.
    StructArray channels(t.m_numberOfSoftChannel, fieldTable(fields::kSoftChannel));
    for (unsigned int c = 0; c < t.m_numberOfSoftChannel; ++c)
        if (const SoftChannel* ch = t.getSoftChannelPolarX(c))
            fillSoftChannel(channels, c, *ch);
    s.set(i, "m_SoftChannel", channels.release());
    if (const Platform* p = t.GetPlatform())
        s.set(i, "m_pPlatform", platformStruct(*p));
}

void fillSounder(StructArray& s, std::size_t i, Sounder& sounder)
{
    s.set(i, "m_SounderId", num(sounder.m_SounderId));
    s.set(i, "m_soundVelocity", num(sounder.m_soundVelocity));
    s.set(i, "m_triggerMode", num(sounder.m_triggerMode));
    s.set(i, "m_numberOfTransducer", num(sounder.m_numberOfTransducer));
    s.set(i, "m_pingInterval", num(sounder.m_pingInterval));
    s.set(i, "m_isMultiBeam", flag(sounder.m_isMultiBeam));
    s.set(i, "m_nbBeamPerFan", num(sounder.m_nbBeamPerFan));
    StructArray transducers(sounder.m_numberOfTransducer, fieldTable(fields::kTransducer));
    for (unsigned int t = 0; t < sounder.m_numberOfTransducer; ++t)
        if (Transducer* tr = sounder.GetTransducer(t))
            fillTransducer(transducers, t, *tr);
    s.set(i, "m_transducer", transducers.release());
}

// ---- ping fans

mxArray* navigationAttributeStruct(const NavAttributes& a)
{
    StructArray s(1, fieldTable(fields::kNavigationAttribute));
    s.set(0, "m_meanTimeFraction", num(a.m_ObjectTime.m_TimeFraction));
    s.set(0, "m_meanTimeCPU", num(a.m_ObjectTime.m_TimeCpu));
    s.set(0, "m_navigationSystem", num(a.m_navigationSystem));
    s.set(0, "m_headingRad", num(a.m_headingRad));
    s.set(0, "m_speedMeter", num(a.m_speedMeter));
    return s.release();
}

mxArray* navigationPositionStruct(const NavPosition& p)
{
    StructArray s(1, fieldTable(fields::kNavigationPosition));
    s.set(0, "m_meanTimeCPU", num(p.m_ObjectTime.m_TimeCpu));
    s.set(0, "m_meanTimeFraction", num(p.m_ObjectTime.m_TimeFraction));
    s.set(0, "m_longitudeDeg", num(p.m_longitudeDeg));
    s.set(0, "m_lattitudeDeg", num(p.m_lattitudeDeg));
    s.set(0, "m_gpsTime", num(p.m_gpsTime));
    s.set(0, "m_positionningSystem", num(p.m_positionningSystem));
    return s.release();
}

mxArray* navigationAttitudeStruct(const NavAttitude& a)
{
    StructArray s(1, fieldTable(fields::kNavigationAttitude));
    s.set(0, "m_meanTimeCPU", num(a.m_ObjectTime.m_TimeCpu));
    s.set(0, "m_meanTimeFraction", num(a.m_ObjectTime.m_TimeFraction));
    s.set(0, "pitchRad", num(a.pitchRad));
    s.set(0, "rollRad", num(a.rollRad));
    s.set(0, "yawRad", num(a.yawRad));
    s.set(0, "sensorHeaveMeter", num(a.sensorHeaveMeter));
    return s.release();
}

// Element k of beam_data is the k-th soft channel of the walk over the
// sounder's transducers; channels past the array's size are not shown.
mxArray* beamDataArray(PingFan& fan, Sounder& sounder)
{
    const std::size_t count = sounder.m_nbBeamPerFan;
    StructArray beams(count, fieldTable(fields::kBeamData));
    std::size_t k = 0;
    for (unsigned int t = 0; t < sounder.m_numberOfTransducer && k < count; ++t) {
        Transducer* tr = sounder.GetTransducer(t);
        if (!tr)
            continue;
        for (unsigned int c = 0; c < tr->m_numberOfSoftChannel && k < count; ++c, ++k) {
            SoftChannel* ch = tr->getSoftChannelPolarX(c);
            BeamDataObject* b = ch ? fan.getRefBeamDataObject(ch->m_softChannelId, ch->GetBeamDataIndex()) : nullptr;
            if (!b)
                continue;
            beams.set(k, "m_hacChannelId", num(b->m_hacChannelId));
            beams.set(k, "m_bottomRange", num(static_cast<double>(b->m_bottomRange) * 0.001));
            beams.set(k, "m_bottomWasFound", flag(b->m_bottomWasFound));
            beams.set(k, "m_compensateheave", num(fan.getHeaveChan(b->m_hacChannelId)));
            beams.set(k, "m_compensateHeavePelvar", num(fan.getHeaveChanPelvar(b->m_hacChannelId)));
        }
    }
    return beams.release();
}

mxArray* point(const Tarsil::Vector3<double>& v) { return makePoint3(v.x, v.y, v.z); }

double trackLabel(const SingleTargetData& target, VelmoraModule& velmora)
{
    auto& tracks = velmora.GetTrackMap();
    auto it = tracks.find(target.m_trackLabel);
    return (it != tracks.end() && velmora.IsValidTrack(it->second)) ? toDouble(target.m_trackLabel) : 0.0;
}

mxArray* targetList(SingleTargetDataObject& group, PingFan& fan, Sounder* sounder, VelmoraModule& velmora)
{
    const std::uint32_t count = group.GetSingleTargetDataCount();
    StructArray list(count, fieldTable(fields::kTarget));
    SplitBeamPair pair;
    HacObjectMgr* objects = Kernel::GetInstance()->GetObjectMgr();
    // Targets are shown only for a parent split beam of the fan's own sounder.
    if (!sounder || !objects->GetChannelParentSplitBeam(group.m_parentSTId, pair) ||
        pair.m_sounderId != sounder->m_SounderId)
        return list.release();
    Transducer* transducer = sounder->GetTransducerOfChannel(pair.m_channelId);
    SoftChannel* channel = transducer ? transducer->getSoftChannel(pair.m_channelId) : nullptr;
    for (std::uint32_t j = 0; j < count; ++j) {
        SingleTargetData* t = group.GetSingleTargetData(j, &fan);
        if (!t)
            continue;
        list.set(j, "m_targetRange", num(t->m_targetRange));
        list.set(j, "m_compensatedTS", num(t->m_compensatedTS));
        list.set(j, "m_unCompensatedTS", num(t->m_unCompensatedTS));
        list.set(j, "m_AlongShipAngleRad", num(t->m_AlongShipAngleRad));
        list.set(j, "m_AthwartShipAngleRad", num(t->m_AthwartShipAngleRad));
        // Positions need the parent channel: without it they stay empty.
        if (transducer && channel) {
            const Tarsil::Vector3<double> beam = group.GetTargetPositionSoftChannelCoord(j, channel, sounder, &fan);
            list.set(j, "m_positionBeamCoord", point(beam));
            list.set(j, "m_positionWorldCoord", point(sounder->SoftChannelToWorldCoord(transducer, channel, &fan, beam)));
        }
        list.set(j, "m_trackLabel", num(trackLabel(*t, velmora)));
    }
    return list.release();
}

}  // namespace

mxArray* sounderStruct(Sounder* sounder)
{
    StructArray s(1, fieldTable(fields::kSounder));
    if (sounder)
        fillSounder(s, 0, *sounder);
    return s.release();
}

mxArray* allSoundersStruct()
{
    CurrentSounderDefinition* defs = Kernel::GetInstance()->GetObjectMgr()->GetSounderDefinition();
    const unsigned int count = defs->GetNbSounder();
    StructArray all(count, fieldTable(fields::kSounder));
    for (unsigned int i = 0; i < count; ++i)
        if (Sounder* s = defs->GetSounder(i))
            fillSounder(all, i, *s);
    return all.release();
}

mxArray* singleTargetFanStruct(PingFan& fan, PingFanSingleTarget* targets, VelmoraModule& velmora)
{
    StructArray s(1, fieldTable(fields::kSingleTargetFan));
    s.set(0, "m_meanTimeCPU", num(fan.m_ObjectTime.m_TimeCpu));
    s.set(0, "m_meanTimeFraction", num(fan.m_ObjectTime.m_TimeFraction));
    s.set(0, "m_pingId", num(toDouble(fan.m_pingId)));
    const std::uint32_t count = targets ? targets->GetNumberOfTarget() : 0;
    StructArray groups(count, fieldTable(fields::kSplitBeamData));
    for (std::uint32_t i = 0; i < count; ++i) {
        SingleTargetDataObject* g = targets->GetTarget(i);
        if (!g)
            continue;
        groups.set(i, "m_parentSTId", num(g->m_parentSTId));
        groups.set(i, "m_selectStartRange", num(g->m_selectStartRange));
        groups.set(i, "m_selectEndRange", num(g->m_selectEndRange));
        groups.set(i, "m_detectedBottom", num(g->m_detectedBottom));
        groups.set(i, "m_targetList", targetList(*g, fan, fan.GetSounder(), velmora));
    }
    s.set(0, "m_splitBeamData", groups.release());
    return s.release();
}

mxArray* pingFanStruct(PingFan& fan)
{
    StructArray s(1, fieldTable(fields::kPingFan));
    Sounder* sounder = fan.GetSounder();
    s.set(0, "m_meanTimeCPU", num(fan.m_ObjectTime.m_TimeCpu));
    s.set(0, "m_meanTimeFraction", num(fan.m_ObjectTime.m_TimeFraction));
    s.set(0, "m_pingId", num(toDouble(fan.m_pingId)));
    s.set(0, "m_pingHacId", num(fan.m_pingHacId));
    if (sounder)
        s.set(0, "m_sounderId", num(sounder->m_SounderId));
    mxArray* nav = mxCreateDoubleMatrix(1, 3, mxREAL);
    for (int i = 0; i < 3; ++i)
        mxGetPr(nav)[i] = fan.m_cumulatedNav[i];
    s.set(0, "m_cumulatedNav", nav);
    s.set(0, "m_cumulatedDistance", num(fan.m_cumulatedDistance / 1.852 / 1000.0));
    s.set(0, "m_maxRange", num(static_cast<double>(fan.m_maxRange) * 0.001));
    s.set(0, "m_maxRangeWasFound", flag(fan.m_maxRangeWasFound));
    if (const NavAttributes* a = fan.GetNavigationAttribute())
        s.set(0, "navigationAttribute", navigationAttributeStruct(*a));
    if (const NavPosition* p = fan.GetNavigationPosition())
        s.set(0, "navigationPosition", navigationPositionStruct(*p));
    if (const NavAttitude* a = fan.GetNavigationAttitude())
        s.set(0, "navigationAttitude", navigationAttitudeStruct(*a));
    if (sounder) {
        PingFanContainer* fans = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer();
        const HacTime time = fan.m_ObjectTime;
        if (PingFanSingleTarget* targets = fans->GetPingFanSingleTarget(time, sounder->m_SounderId))
            s.set(0, "singleTarget", singleTargetFanStruct(fan, targets, *CCorvane::getInstance()->GetVelmoraModule()));
        s.set(0, "beam_data", beamDataArray(fan, *sounder));
    }
    return s.release();
}

}  // namespace hacbind
