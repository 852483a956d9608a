// The structure field tables: each holds as many distinct names as its
// structure has fields, starting and ending where the structure does.
#include "common/fields.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace hacbind {
namespace {

// Checks every hacbind structure field table: for each one, its count, its first and last names,
// and that no name repeats. TableCase pairs a table returned by fieldTable with the expected count
// and end names. The test walks the case array and stops a case at a wrong count before using that
// count to index the names.
struct TableCase {
    const char* structure;
    FieldTable table;
    int count;
    const char* first;
    const char* last;
};

TEST(FieldTables, CountsOrderAndDistinctNames)
{
    using namespace fields;
    // The counts are each structure's field totals. Adding a field to a structure changes its
    // count here, and its end name too if the field goes first or last.
    const TableCase cases[] = {
        {"Sounder", fieldTable(kSounder), 8, "m_SounderId", "m_transducer"},
        {"Transducer", fieldTable(kTransducer), 20, "m_transName", "m_pPlatform"},
        {"SoftChannel", fieldTable(kSoftChannel), 32, "m_PolarId", "m_singleTargetParameter"},
        {"SingleTargetParameter", fieldTable(kSingleTargetParameter), 8, "m_startLogTimeCPU",
         "m_maximumPhaseCompensation"},
        {"Platform", fieldTable(kPlatform), 3, "along_ship_offset", "depth_offset"},
        {"PingFan", fieldTable(kPingFan), 14, "m_meanTimeCPU", "singleTarget"},
        {"NavigationAttribute", fieldTable(kNavigationAttribute), 5, "m_meanTimeFraction", "m_speedMeter"},
        {"NavigationPosition", fieldTable(kNavigationPosition), 6, "m_meanTimeCPU", "m_positionningSystem"},
        {"NavigationAttitude", fieldTable(kNavigationAttitude), 6, "m_meanTimeCPU", "sensorHeaveMeter"},
        {"BeamData", fieldTable(kBeamData), 5, "m_hacChannelId", "m_compensateHeavePelvar"},
        {"SingleTargetFan", fieldTable(kSingleTargetFan), 4, "m_meanTimeCPU", "m_splitBeamData"},
        {"SplitBeamData", fieldTable(kSplitBeamData), 5, "m_parentSTId", "m_targetList"},
        {"Target", fieldTable(kTarget), 8, "m_targetRange", "m_trackLabel"},
        {"PolarMatrix", fieldTable(kPolarMatrix), 4, "m_Amplitude", "m_AlongAngle"},
        {"ReaderParameter", fieldTable(kReaderParameter), 5, "m_chunkUseTimeStamp", "m_sortDataBeforeWrite"},
        {"FileStatus", fieldTable(kFileStatus), 3, "m_StreamClosed", "m_FileRun"},
        {"FileRun", fieldTable(kFileRun), 2, "m_CurrentFileIdx", "m_FileList"},
        {"RunLimits", fieldTable(kRunLimits), 4, "MinTime", "MaxPingID"},
        {"Esu", fieldTable(kEsu), 2, "ESUCutType", "ESULength"},
    };
    for (const TableCase& c : cases) {
        // ASSERT ends the case on a wrong count, because the following lines index the names with
        // the expected count and could read past a shorter table.
        ASSERT_EQ(c.table.count, c.count) << c.structure;
        EXPECT_STREQ(c.table.names[0], c.first) << c.structure;
        EXPECT_STREQ(c.table.names[c.count - 1], c.last) << c.structure;
        // A set drops duplicates, so its size falls short of the count whenever a name appears
        // twice.
        const std::set<std::string> distinct(c.table.names, c.table.names + c.count);
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(c.count)) << c.structure << " repeats a name";
    }
}

}  // namespace
}  // namespace hacbind
