#pragma once
// Sounder definitions: a sounder owns its transducers, a transducer its soft
// channels (one per beam). Doubles are in SI units (s, Hz, m, rad, dB, W)
// unless a member name says otherwise; texts are NUL-terminated.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <tarsil/Vector.h>

#include "HacTime.h"

class PingFan;

constexpr int kHacTextSize = 64;

class Platform {
public:
    double along_ship_offset = 0;    // m
    double athwart_ship_offset = 0;  // m
    double depth_offset = 0;         // m
};

class SingleTargetParameter {
public:
    HacTime m_startLogTime;
    std::uint16_t m_splitBeamParameterChannelId = 0;  // the targets' parent sub-channel id
    std::uint16_t m_parentSoftChannelId = 0;          // the soft channel it applies to
    double m_minimumValue = 0;                        // dB
    double m_minimumEchoLength = 0;                   // pulse lengths
    double m_maximumEchoLenght = 0;                   // pulse lengths
    double m_maximumGainCompensation = 0;             // dB
    double m_maximumPhaseCompensation = 0;            // electrical phase steps
};

class SoftChannel {
public:
    std::uint32_t m_PolarId = 0;  // index of the beam in its transducer
    bool m_isReferenceBeam = false;
    std::uint32_t m_groupId = 0;
    bool m_isMultiBeam = false;
    std::uint16_t m_softChannelId = 0;
    char m_channelName[kHacTextSize] = {};
    std::uint16_t m_dataType = 0;
    std::uint16_t m_beamType = 0;  // 0 single beam, 1 split beam
    double m_acousticFrequency = 0;
    double m_startFrequency = 0;
    double m_endFrequency = 0;
    std::uint32_t m_startSample = 0;
    double m_mainBeamAlongSteeringAngleRad = 0;
    double m_mainBeamAthwartSteeringAngleRad = 0;
    double m_absorptionCoef = 0;  // dB/m
    double m_transmissionPower = 0;
    double m_beamAlongAngleSensitivity = 0;    // electrical degrees per mechanical degree
    double m_beamAthwartAngleSensitivity = 0;  // electrical degrees per mechanical degree
    double m_beam3dBWidthAlongRad = 0;
    double m_beam3dBWidthAthwartRad = 0;
    double m_beamEquTwoWayAngle = 0;
    double m_beamGain = 0;
    double m_beamSACorrection = 0;
    double m_bottomDetectionMinDepth = 0;
    double m_bottomDetectionMaxDepth = 0;
    double m_bottomDetectionMinLevel = 0;
    std::uint32_t m_AlongTXRXWeightId = 0;
    std::uint32_t m_AthwartTXRXWeightId = 0;
    std::uint32_t m_SplitBeamAlongTXRXWeightId = 0;
    std::uint32_t m_SplitBeamAthwartTXRXWeightId = 0;
    double m_bandWidth = 0;

    SingleTargetParameter* GetSingleTargetParameter() { return m_singleTarget.get(); }
    const SingleTargetParameter* GetSingleTargetParameter() const { return m_singleTarget.get(); }
    void SetSingleTargetParameter(const SingleTargetParameter& p);
    // Position of the channel's beam data in a ping fan (see PingFan::getRefBeamDataObject).
    std::uint32_t GetBeamDataIndex() const { return m_beamDataIndex; }
    void SetBeamDataIndex(std::uint32_t index) { m_beamDataIndex = index; }

private:
    std::unique_ptr<SingleTargetParameter> m_singleTarget;
    std::uint32_t m_beamDataIndex = 0;
};

class Transducer {
public:
    char m_transName[kHacTextSize] = {};
    char m_transSoftVersion[kHacTextSize] = {};
    double m_pulseDuration = 0;
    std::uint16_t m_pulseShape = 0;
    double m_pulseSlope = 0;
    std::uint16_t m_pulseForm = 0;
    double m_timeSampleInterval = 0;
    double m_frequencyBeamSpacing = 0;
    std::uint16_t m_frequencySpaceShape = 0;
    double m_transPower = 0;
    double m_transDepthMeter = 0;
    std::uint16_t m_platformId = 0;
    std::uint16_t m_transShape = 0;
    double m_transFaceAlongAngleOffsetRad = 0;
    double m_transFaceAthwarAngleOffsetRad = 0;
    double m_transRotationAngleRad = 0;
    std::uint32_t m_numberOfSoftChannel = 0;
    double m_beamsSamplesSpacing = 0;  // m between two samples of a beam

    // Channel in polar order (0 .. m_numberOfSoftChannel - 1); null past the end.
    SoftChannel* getSoftChannelPolarX(unsigned int polarIndex);
    const SoftChannel* getSoftChannelPolarX(unsigned int polarIndex) const;
    // Channel by its soft channel id; null when the transducer has none.
    SoftChannel* getSoftChannel(std::uint16_t softChannelId);
    Platform* GetPlatform() { return m_platform.get(); }

    SoftChannel& AddSoftChannel(std::unique_ptr<SoftChannel> channel);
    void SetPlatform(const Platform& p);

private:
    std::vector<std::unique_ptr<SoftChannel>> m_channels;
    std::unique_ptr<Platform> m_platform;
};

// Maps the polar memory of one transducer onto a screen of W x H cells, one
// row per m_YSpacing metres of depth below the transducer.
class TransformMap {
public:
    Tarsil::Vector2<int> getCartesianSize2() const { return Tarsil::Vector2<int>(m_width, m_height); }
    // Flat index (beam * sample count + sample) of the sample shown in a
    // cell (x column, y row), or -1 for a cell that shows no sample. The map
    // follows the largest ping of its transducer, so this indexes grids of
    // GetSampleCount() samples per beam.
    int getIndex(const Tarsil::Vector2<int>& cell) const;
    // The same for the grids of one ping fan, samplesPerBeam deep: a fan
    // shorter than the map's largest ping keeps its own beam stride, and
    // cells past its last sample show nothing.
    int getIndex(const Tarsil::Vector2<int>& cell, std::size_t samplesPerBeam) const;
    double getYSpacing() const { return m_ySpacing; }

    // Builds the map for pings of sampleCount samples and a heave of at most
    // heave metres: the rows reach the longest ping's last sample below the
    // transducer depth plus that heave.
    void Build(const Transducer& transducer, std::uint32_t sampleCount, double heave = 0);
    std::uint32_t GetSampleCount() const { return m_samples; }
    // The heave the map was built for (m, the largest seen).
    double GetHeave() const { return m_heave; }

    // The beam a cell at this athwart angle (rad) shows: the nearest athwart
    // steering within half its 3 dB width, the first in polar order among
    // equals; -1 when none.
    long beamAt(double angle) const;
    // Athwart steerings and half 3 dB widths of the beams, in polar order.
    const std::vector<double>& GetBeamAngles() const { return m_angles; }
    const std::vector<double>& GetBeamHalfWidths() const { return m_halfWidths; }
    // getIndex with the beam chosen by beamOf(angle) (a beam or -1).
    template <class BeamOf>
    int indexWith(const Tarsil::Vector2<int>& cell, std::size_t samplesPerBeam, BeamOf beamOf) const;

private:
    int m_width = 0;
    int m_height = 0;
    double m_ySpacing = 1.0;
    double m_sampleSpacing = 1.0;
    double m_heave = 0;
    std::uint32_t m_samples = 0;
    std::vector<double> m_angles;
    std::vector<double> m_halfWidths;
    std::vector<std::uint32_t> m_startSamples;
    // Beams that can show in a cell, by athwart steering (ties in polar order).
    std::vector<double> m_sortedAngles;
    std::vector<std::uint32_t> m_sortedBeams;
    double m_maxHalfWidth = 0;
};

template <class BeamOf>
int TransformMap::indexWith(const Tarsil::Vector2<int>& cell, std::size_t samplesPerBeam, BeamOf beamOf) const
{
    const int c = cell.x;
    const int d = cell.y;
    if (c < 0 || d < 0 || c >= m_width || d >= m_height || m_angles.empty())
        return -1;
    const double y = (c - m_width / 2) * m_ySpacing;
    const double z = d * m_ySpacing;
    const double range = std::sqrt(y * y + z * z);
    const long best = beamOf(std::atan2(y, z));
    if (best < 0)
        return -1;
    const std::size_t beam = static_cast<std::size_t>(best);
    const double s = std::floor(range / m_sampleSpacing) - static_cast<double>(m_startSamples[beam]);
    const std::size_t depth = std::min<std::size_t>(samplesPerBeam, m_samples);
    if (s < 0 || s >= static_cast<double>(depth))
        return -1;
    const std::uint64_t k = static_cast<std::uint64_t>(beam) * depth + static_cast<std::uint64_t>(s);
    return k > 2147483647u ? -1 : static_cast<int>(k);
}

class TransformSet {
public:
    // Map of a transducer by index; null past the end.
    TransformMap* GetTransformMap(unsigned int transducerIndex);
    void Resize(std::size_t count);

private:
    std::vector<std::unique_ptr<TransformMap>> m_maps;
};

class Sounder {
public:
    Sounder();
    virtual ~Sounder();

    std::uint32_t m_SounderId = 0;
    double m_soundVelocity = 0;  // m/s
    std::uint16_t m_triggerMode = 0;
    std::uint32_t m_numberOfTransducer = 0;
    double m_pingInterval = 0;  // s
    bool m_isMultiBeam = false;
    std::uint32_t m_nbBeamPerFan = 0;
    TimeElapse m_timeShift;  // added to the time of every ping of the sounder
    std::uint16_t m_hacSounderTuple = 0;  // 210 (EK60) or 901 (generic): how it is written back

    // Transducer by index; null past the end.
    Transducer* GetTransducer(unsigned int index);
    TransformSet* GetTransformSet() { return &m_transforms; }

    virtual Transducer* GetTransducerOfChannel(std::uint16_t softChannelId);
    // Position of sample depthIndex of beam beamIndex in ship coordinates
    // (x along ship, y athwart ship, z down, metres from the reference point).
    virtual Tarsil::Vector3<double> PolarToWorldCoord(PingFan* fan, unsigned int transducerIndex,
                                                      int beamIndex, int depthIndex);
    // The same sample as (latitude deg, longitude deg, depth m); the ping's
    // position when it has one, else (0, 0).
    virtual Tarsil::Vector3<double> PolarToGeoCoord(PingFan* fan, unsigned int transducerIndex,
                                                    int beamIndex, int depthIndex);
    // A point in the channel's beam coordinates (x along, y athwart, z along
    // the beam axis) in ship coordinates.
    virtual Tarsil::Vector3<double> SoftChannelToWorldCoord(Transducer* transducer, SoftChannel* channel,
                                                            PingFan* fan, Tarsil::Vector3<double> beamCoord);
    virtual Tarsil::Vector3<double> BeamToWorldCoord(PingFan* fan, int transducerIndex,
                                                     unsigned int beamIndex, Tarsil::Vector3<double> beamCoord);

    Transducer& AddTransducer(std::unique_ptr<Transducer> transducer);
    // Soft channel by id across all transducers; null when unknown.
    SoftChannel* FindSoftChannel(std::uint16_t softChannelId);

private:
    std::vector<std::unique_ptr<Transducer>> m_transducers;
    TransformSet m_transforms;
};
