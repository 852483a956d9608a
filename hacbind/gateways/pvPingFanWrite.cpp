// pvPingFanWrite: writes a PingFanStruct, as pvPingFanRead gives it, back into
// a ping fan held in memory. Each field is written as soon as it is read, so
// a faulty field leaves the ones before it written.
#include <cmath>
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

namespace {

// Element `element` of field `name`, required.
double field(const mxArray* s, const char* name, std::size_t element = 0)
{
    return *hacbind::requireDoubleField(s, name, 1, element);
}

// Truncated toward zero; NaN gives 0 and values out of range the type's bound.
template <typename T>
T truncated(double v)
{
    return hacbind::truncateTo<T>(v).value;
}

// The two time fields of a structure: fraction first, then whole seconds.
void writeTime(const mxArray* s, HacTime& time)
{
    time.m_TimeFraction = truncated<std::uint16_t>(field(s, "m_meanTimeFraction"));
    time.m_TimeCpu = truncated<std::uint32_t>(field(s, "m_meanTimeCPU"));
}

// The navigation sub-structure `name`, or null when the structure lacks that
// field or the fan lacks that object (skipped without a message). Present
// but not a structure holding an element 1: "Bad Structure".
const mxArray* navigation(const mxArray* s, const char* name, const void* object)
{
    if (object == nullptr || mxGetFieldNumber(s, name) < 0)
        return nullptr;
    const mxArray* sub = mxGetField(s, 0, name);
    if (sub == nullptr || !mxIsStruct(sub) || mxGetNumberOfElements(sub) == 0)
        mexutil::raiseError(hacbind::kBadStructure);
    return sub;
}

void writeNavigation(const mxArray* s, PingFan& fan)
{
    NavAttributes* attribute = fan.GetNavigationAttribute();
    if (const mxArray* a = navigation(s, "navigationAttribute", attribute)) {
        writeTime(a, attribute->m_ObjectTime);
        attribute->m_navigationSystem = truncated<std::uint16_t>(field(a, "m_navigationSystem"));
        attribute->m_headingRad = field(a, "m_headingRad");
        attribute->m_speedMeter = field(a, "m_speedMeter");
    }
    NavPosition* position = fan.GetNavigationPosition();
    if (const mxArray* p = navigation(s, "navigationPosition", position)) {
        writeTime(p, position->m_ObjectTime);
        position->m_longitudeDeg = field(p, "m_longitudeDeg");
        position->m_lattitudeDeg = field(p, "m_lattitudeDeg");
        position->m_gpsTime = truncated<std::uint32_t>(field(p, "m_gpsTime"));
        position->m_positionningSystem = truncated<std::uint16_t>(field(p, "m_positionningSystem"));
    }
    NavAttitude* attitude = fan.GetNavigationAttitude();
    if (const mxArray* a = navigation(s, "navigationAttitude", attitude)) {
        writeTime(a, attitude->m_ObjectTime);
        attitude->pitchRad = field(a, "pitchRad");
        attitude->rollRad = field(a, "rollRad");
        attitude->yawRad = field(a, "yawRad");
        attitude->sensorHeaveMeter = field(a, "sensorHeaveMeter");
    }
}

// Element k of beam_data goes to the k-th soft channel of the walk over the
// sounder's transducers. A channel without data in this ping has no beam
// data to write: its element is not read (pvPingFanRead leaves it empty).
void writeBottoms(const mxArray* s, PingFan& fan)
{
    Sounder* sounder = fan.GetSounder();
    if (sounder == nullptr)
        return;
    std::size_t channels = 0;
    for (unsigned int t = 0; t < sounder->m_numberOfTransducer; ++t)
        if (Transducer* tr = sounder->GetTransducer(t))
            channels += tr->m_numberOfSoftChannel;
    const mxArray* beams = mxGetFieldNumber(s, "beam_data") < 0 ? nullptr : mxGetField(s, 0, "beam_data");
    if (beams == nullptr || !mxIsStruct(beams) || static_cast<std::size_t>(mxGetNumberOfElements(beams)) < channels)
        mexutil::raiseError(hacbind::kBadStructure);
    std::size_t k = 0;
    for (unsigned int t = 0; t < sounder->m_numberOfTransducer; ++t) {
        Transducer* tr = sounder->GetTransducer(t);
        if (tr == nullptr)
            continue;
        for (unsigned int c = 0; c < tr->m_numberOfSoftChannel; ++c, ++k) {
            SoftChannel* ch = tr->getSoftChannelPolarX(c);
            BeamDataObject* b = ch ? fan.getRefBeamDataObject(ch->m_softChannelId, ch->GetBeamDataIndex()) : nullptr;
            if (b == nullptr)
                continue;
            const bool found = field(beams, "m_bottomWasFound", k) != 0;
            b->m_bottomWasFound = found;
            b->m_bottomRange =
                found ? truncated<std::int32_t>(std::floor(field(beams, "m_bottomRange", k) / 0.001)) : kBottomNotFound;
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 2, "Two Input argument needed :   the pingFan ID, and the pingFan structure ");
    const double id = hacbind::readDouble(prhs, 0);
    const mxArray* s = hacbind::requireStruct(prhs[1], "Input 2 Bad structure argument");
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPingFanWrite:outOfMemory", [&] {
        PingFan* found = hacbind::fanWithId(id);
        if (found == nullptr)
            mexutil::raiseError("Ping Fan not in memory check Id");
        PingFan& fan = *found;
        fan.m_pingId = truncated<std::uint64_t>(field(s, "m_pingId"));
        const double* nav = hacbind::requireDoubleField(s, "m_cumulatedNav", 3);
        for (int i = 0; i < 3; ++i)
            fan.m_cumulatedNav[i] = nav[i];
        fan.m_cumulatedDistance = field(s, "m_cumulatedDistance") * 1000 * 1.852;
        fan.m_maxRange = truncated<std::int32_t>(field(s, "m_maxRange") / 0.001);
        fan.m_maxRangeWasFound = field(s, "m_maxRangeWasFound") != 0;
        writeTime(s, fan.m_ObjectTime);
        writeNavigation(s, fan);
        writeBottoms(s, fan);
        fan.OnBeamChange();
        fan.ComputeMatrix();
    });
}
