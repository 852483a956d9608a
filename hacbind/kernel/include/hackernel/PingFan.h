#pragma once
// One ping fan: one ping number of one sounder, with every soft channel's
// bottom detection, its navigation and the polar memory of each transducer.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "HacTime.h"

class Sounder;

// Grid of outer x inner elements, element (o, i) at o * inner count + i.
template <typename T>
class MemoryGrid {
public:
    MemoryGrid(std::size_t outer, std::size_t inner, T fill = T())
        : m_outer(outer), m_inner(inner), m_data(outer * inner, fill) {}

    std::size_t GetOuterCount() const { return m_outer; }
    std::size_t GetInnerCount() const { return m_inner; }
    std::size_t GetSize() const { return m_data.size(); }
    T* GetData() { return m_data.data(); }
    const T* GetData() const { return m_data.data(); }
    T& at(std::size_t outer, std::size_t inner) { return m_data[outer * m_inner + inner]; }
    const T& at(std::size_t outer, std::size_t inner) const { return m_data[outer * m_inner + inner]; }

private:
    std::size_t m_outer;
    std::size_t m_inner;
    std::vector<T> m_data;
};

// Value of a sample below the sounder's threshold in the amplitude grid.
constexpr std::int16_t kBelowThresholdAmplitude = -32768;

// Polar memory of one transducer: outer = beams (soft channels in polar
// order), inner = samples. Amplitudes are in the tuples' units (0.01 dB for
// Sv and TS); angles hold the athwart-ship angle in the low 16 bits and the
// along-ship angle in the high 16 bits, each a signed count of 0.01 degree.
class MemoryStruct {
public:
    MemoryStruct(std::size_t beams, std::size_t samples, bool withAngles, bool withOverlap);

    MemoryGrid<std::int16_t>* GetAmplitude() { return &m_amplitude; }
    MemoryGrid<std::int8_t>* GetFilterFlag() { return &m_filter; }
    MemoryGrid<std::uint32_t>* GetPhase() { return m_angles.get(); }      // null: no angles
    MemoryGrid<std::int16_t>* GetOverlap() { return m_overlap.get(); }    // null: no overlap
    // Bytes of one element of every grid held.
    std::size_t GetElementBytes() const;
    static std::size_t ElementBytes(bool withAngles, bool withOverlap);

private:
    MemoryGrid<std::int16_t> m_amplitude;
    MemoryGrid<std::int8_t> m_filter;
    std::unique_ptr<MemoryGrid<std::uint32_t>> m_angles;
    std::unique_ptr<MemoryGrid<std::int16_t>> m_overlap;
};

// Polar memory of the transducers that have data in the ping: a transducer
// without data holds none (a sounder may have thousands).
class MemorySet {
public:
    // Memory of a transducer by index; null when it has none in this fan.
    MemoryStruct* GetMemoryStruct(unsigned int transducerIndex);
    // Transducer indices below this may hold memory.
    std::size_t GetMemoryStructCount() const { return m_structs.empty() ? 0 : m_structs.back().first + 1; }
    // Indices are added in increasing order.
    void Add(unsigned int transducerIndex, std::unique_ptr<MemoryStruct> s);
    // Bytes of the grids held, and what one more transducer adds besides its grids.
    std::uint64_t GetByteCount() const;
    static std::uint64_t EntryBytes();

private:
    std::vector<std::pair<unsigned int, std::unique_ptr<MemoryStruct>>> m_structs;
};

// Bottom range that marks a bottom not found.
constexpr std::int32_t kBottomNotFound = 2147483647;

class BeamDataObject {
public:
    std::uint16_t m_hacChannelId = 0;
    std::int32_t m_bottomRange = kBottomNotFound;  // mm
    bool m_bottomWasFound = false;
    std::uint32_t m_sampleCount = 0;  // samples the ping holds for this channel
};

class NavAttributes {
public:
    HacTime m_ObjectTime;
    std::uint16_t m_navigationSystem = 0;
    double m_headingRad = 0;
    double m_speedMeter = 0;  // m/s
};

class NavPosition {
public:
    HacTime m_ObjectTime;
    double m_longitudeDeg = 0;
    double m_lattitudeDeg = 0;
    std::uint32_t m_gpsTime = 0;
    std::uint16_t m_positionningSystem = 0;
};

class NavAttitude {
public:
    HacTime m_ObjectTime;
    double pitchRad = 0;
    double rollRad = 0;
    double yawRad = 0;
    double sensorHeaveMeter = 0;
};

class PingFan {
public:
    // beamCount: the sounder's beams per fan; beam data is held only for the
    // beams added with AddBeamData.
    PingFan(std::shared_ptr<Sounder> sounder, std::size_t beamCount);
    ~PingFan();

    HacTime m_ObjectTime;
    std::uint64_t m_pingId = 0;     // unique in the kernel
    std::uint32_t m_pingHacId = 0;  // ping number of the HAC tuples
    double m_cumulatedNav[3] = {0, 0, 0};  // m north, m east, 0
    double m_cumulatedDistance = 0;        // m
    std::int32_t m_maxRange = 0;           // mm
    bool m_maxRangeWasFound = false;

    Sounder* GetSounder() { return m_sounder.get(); }
    const std::shared_ptr<Sounder>& GetSharedSounder() const { return m_sounder; }
    MemorySet* GetMemorySet() { return &m_memory; }

    NavAttributes* GetNavigationAttribute() { return m_attribute.get(); }  // null: absent
    NavPosition* GetNavigationPosition() { return m_position.get(); }     // null: absent
    NavAttitude* GetNavigationAttitude() { return m_attitude.get(); }     // null: absent
    void SetNavigationAttribute(const NavAttributes& v);
    void SetNavigationPosition(const NavPosition& v);
    void SetNavigationAttitude(const NavAttitude& v);

    // Beam data of a soft channel (its id and its SoftChannel::GetBeamDataIndex);
    // null when the index is out of range or the id does not match.
    BeamDataObject* getRefBeamDataObject(std::uint32_t softChannelId, std::uint32_t beamDataIndex);
    // Beam data by beam data index (0 .. GetBeamDataCount() - 1); null for a
    // beam that has no data in this ping.
    std::size_t GetBeamDataCount() const { return m_beamCount; }
    BeamDataObject* GetBeamData(std::size_t index);
    // Beam data indices are added in increasing order.
    BeamDataObject& AddBeamData(std::uint32_t beamDataIndex);
    // Bytes the fan holds: itself, its beam data, navigation and grids.
    std::uint64_t GetByteCount() const;
    // The same before any grid or navigation is added, for beamsWithData beams.
    static std::uint64_t BaseByteCount(std::size_t beamsWithData);

    // Heave (m, positive down) applied to a channel, and the same heave as
    // the channel's sample-spacing steps use it; 0 without attitude.
    double getHeaveChan(std::uint16_t hacChannelId) const;
    double getHeaveChanPelvar(std::uint16_t hacChannelId) const;

    // The maximum range of a fan read from a file: the farthest bottom found
    // (HAC ping tuples carry none).
    void SetMaxRangeFromBottoms();
    // After edits of the beam data. The maximum range and its flag are kept
    // as they stand: a caller may have written them beside the bottoms.
    void OnBeamChange();
    // After edits of the memory or of the bottoms: rebuilds the screen maps.
    void ComputeMatrix();

private:
    std::shared_ptr<Sounder> m_sounder;
    MemorySet m_memory;
    std::size_t m_beamCount;
    std::vector<std::pair<std::uint32_t, BeamDataObject>> m_beams;  // by beam data index
    std::unique_ptr<NavAttributes> m_attribute;
    std::unique_ptr<NavPosition> m_position;
    std::unique_ptr<NavAttitude> m_attitude;
};
