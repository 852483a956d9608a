// The field names of the text log's record codes, one table per code: element 0
// is the display title, element k names field k, and an empty string ends the
// table. Names stand byte for byte as the logs' readers know them, trailing
// blanks and misspellings included (the label tabs depend on their length).
// Header tables are chosen by field 3 of a header line, data tables by the
// record code of a data line.
#include "raw_fields.h"

namespace daskel {
namespace {

// Header tables label a line whose record code is 105: field 1 is the header code, field 2 the
// time tag, field 3 the code that picked this table, field 4 the device name, and later fields
// hold the settings of that device kind. Field k is shown beside element k, so inserting a name
// mid-table moves every later label onto the next field.
const char* const kHeader303[] = {
    "303 Position Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Primary System Flag",
    "Accuracy", "Graphics Enabled", "Fore/Aft Offset   ", "Port/Starboard Offset", "Height", "Code",
    "Enable Elevation", ""
};
// Code 372 keys both this table and kData372; the two arrays are searched separately, so a 105
// line whose field 3 reads 372 gets this table and a line starting with 372 gets the data one.
const char* const kHeader372[] = {
    "372 Elevation Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Primary System Flag",
    "Graphics Enabled", "Fore/Aft Offset   ", "Port/Starboard Offset", "Height", "Tide/Depth Flag",
    "Zero Correction", ""
};
const char* const kHeader402[] = {
    "402 SpeedLog Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Fore/Aft Offset   ",
    "Port/Starboard Offset", "Height", "Primary System Flag", ""
};
// Elements 3 and 4 read "RawRecordCode " and "DeviceName" here, as in 493 and 2000, but they label
// the same fields 3 and 4; choosing the table and filling the list go by field numbers, not by
// these names.
const char* const kHeader410[] = {
    "410 Gyro Header", "Header Code", "Time Tag", "RawRecordCode ", "DeviceName", "Primary System Flag",
    "Gyro Offset", ""
};
const char* const kHeader493[] = {
    "493 Pipe Tracker Header", "Header Code", "Time Tag", "RawRecordCode ", "DeviceName",
    "Primary System Flag", "Graphics Enabled", "Fore/Aft Offset   ", "Port/Starboard Offset", "Height", ""
};
const char* const kHeader889[] = {
    "889 Motion Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Fore/Aft Offset   ",
    "Port/Starboard Offset", "Height", "Graphics Enabled", "Primary System Flag", "Heave Enabled ",
    "Pitch Enabled", "Roll Enabled", "Invert Pitch ", "Invert Roll ", "Swap Pitch ", "Pitch C-O", "Roll C-O",
    "Heave C-O", ""
};
const char* const kHeader900[] = {
    "900 Velocity Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Primary System Flag",
    "Velocity Offset  ", "Accuracy", "Nom Sound Velocity", "Sound Velocity Error", ""
};
const char* const kHeader911[] = {
    "_911 Sounder Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Fore/Aft Offset  ",
    "Port/Starboard Offset", "Height", "Graphics Enabled", "Primary System Flag", "Use Heave Data",
    "Zero Correction", ""
};
// Elements 17 to 32 are four blocks of four per-head values in head order, so value i (0 to 3) of
// head h is field 17 + 4(h-1) + i; head 3's skew correction is 17 + 8 + 3 = field 28.
const char* const kHeader1010[] = {
    "1010 Dual Head Scanner Sonar Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name",
    "Primary System Flag", "Graphics Enabled", "Orientation", "Head 1 Setup", "Head 2 Setup", "Head 3 Setup",
    "Head 4 Setup", "Next Scan Number", "Scan Log Interval", "Vp Source", "Manual VP Value", "VP Units",
    "Head 1 For/Aft Offset", "Head 1 Port/Startboard Offset", "Head 1 Height Offset", "Head 1 Skew Correction",
    "Head 2 For/Aft Offset", "Head 2 Port/Startboard Offset", "Head 2 Height Offset", "Head 2 Skew Correction",
    "Head 3 For/Aft Offset", "Head 3 Port/Startboard Offset", "Head 3 Height Offset", "Head 3 Skew Correction",
    "Head 4 For/Aft Offset", "Head 4 Port/Startboard Offset", "Head 4 Height Offset", "Head 4 Skew Correction",
    "Number Of heads", "Range Gate Active", "Range Gate Min Value", "Range Gate Max Value",
    "Depth Gate Active", "Depth Gate Min Value", "Depth Gate Max Value", ""
};
const char* const kHeader1111[] = {
    "_1111Environmental Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name",
    "Primary System Flag", ""
};
const char* const kHeader1401[] = {
    "1401 CP Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name", "Primary System Flag",
    "Update when", "Graphics Enabled", "Fore/Aft Offset   ", "Port/Starboard Offset", "Height", "Use CP",
    "Use FG", ""
};
const char* const kHeader1495[] = {
    "1495 Cable Trackers Header", "Header Code", "Time Tag", "Raw Record Code", "Device Name",
    "Primary System Flag", "Graphics Enabled ", "Fore/Aft Offset   ", "Port/Starboard Offset", "Height", ""
};
// 2000 has only a header table, so a data line beginning with 2000 finds no data table and shows
// as "Unknown Type".
const char* const kHeader2000[] = {
    "2000 Data Logger Header", "Header Code", "Time Tag", "RawRecordCode ", "DeviceName", "Enabled ",
    "Raw File Prefix", "XTF File PRefix", "Log to Database", ""
};

// Data tables label a line by its own record code: field 1 is the code, field 2 the name or
// device, and field 3 the time for the list's Time Tag column, except in 351.
const char* const kData300[] = {
    "300 GPS vehicle Posit-on Record", "Code", "Name", "Time GPS", "CenLat", "CenLon ", "Elevation", "Lat",
    "Lon", "Depth", "Heading ", "CMG", "Speed", "Vnorth", "Veast", "LastTime", ""
};
const char* const kData303[] = {
    "GPS Data", "Code", "Device", "Time GPS", "UTC", "Lat", "Lon", "Status", "Satsused", "HDOP", "Altitude",
    "Geoid", "DGPS age", "Ref Station", ""
};
const char* const kData309[] = {
    "309 USBL Data", "Code", "Device", "Time Tag", "Pitch", "Roll", ""
};
// The odometer layout labels each pair with elements 3 and 4, "Time" and "Distance". Pairs start
// at field 5, the field "Dtime" already names, and go on while a pair's first field is below the
// comma count; with 8 commas the pairs start at fields 5 and 7.
const char* const kData311[] = {
    "311 Odometer Data", "Code", "Name", "Time", "Distance", "Dtime", ""
};
const char* const kData313[] = {
    "313 Transponder Data", "Code", "Name", "Time", "Lat", "Lon", ""
};
const char* const kData323[] = {
    "323 RTCM Data", "Code", "Name", "Time GPS", "PRN", "PRC", "RRC", "IOD", "Zcount", ""
};
const char* const kData350[] = {
    "350 Vehicle Event Data", "Code", "Vehicle", "Time Tag", "EvtType", ""
};
// This is the only data table whose time is not at field 3: GetTimeField reads field 6, named
// "Time" here, when field 1 is "351", and field 3 is "Event".
const char* const kData351[] = {
    "351 Vehicle Position Data", "Code", "Vehicle", "Event", "Lat", "Lon", "Time", "Depth", "CMG", "Speed", ""
};
const char* const kData352[] = {
    "352 Event Data", "Code", "Name", "Time", "Number", "Number of Vehicles", "Latitude", "Longitude",
    "Elevation", "Depth", "Off Line", "Along Line", "Heading", "CMG", "Speed", "RMS", "Offset Name", "Vehicle",
    ""
};
const char* const kData353[] = {
    "353 Vehicle Position Data", "Code", "Vehicle", "Time Tag", "MissEvents", ""
};
const char* const kData372[] = {
    "372 Elevation Data", "Code", "Device", "Time Tag", "Elevation", ""
};
const char* const kData373[] = {
    "373 Wind Data", "Code", "Device", "Time Tag", "Speed", "Direction", ""
};
const char* const kData402[] = {
    "402 Speed Log Data", "Code", "Name", "Time", "Fore/Aft", "Port/Stbd", "RUp/Down", "Rfore/Aft",
    "Rport/Stbd", "Wfore/Aft", "Wport/stbd", "WUp/down", "Status", ""
};
// Elements 4 to 6 label each of the gyro layout's fourteen groups of three from field 7, so fields
// 7 to 48 are shown at any comma count; a number past the last field gives the last field again.
const char* const kData410[] = {
    "410 Gyro Data", "Code", "Name", "Time Tag", "Heading ", "Status", "Dtime", ""
};
const char* const kData411[] = {
    "_411 Echo Sounder Data", "Code", "Name", "Time", "Depth", "Status", "Dtime", ""
};
const char* const kData493[] = {
    "_493 Pipe Tracker Record Data", "Code", "Name", "Time", "Distance", "Altitude", "Depth", "LatOffset",
    "Coil1", "Coil2", "Coil3", "Coil4", "PackType", "ChkCode ", "Flag", ""
};
const char* const kData500[] = {
    "500 Telemetry Record Data", "Code", "Name", "Time", "CenLat", "CenLon", "Elevation", "Depth", "Heading",
    "Advance", "Speed", "VelNorth", "VelEast", ""
};
const char* const kData511[] = {
    "511 Line Tracking Data", "Code", "Name", "Time", "Line", "Type", "Startshot", "Firstshot", "Startkp",
    "DirKP", "NNodes", ""
};
const char* const kData514[] = {
    "514 Log Data", "Code", "Name", "Time", ""
};
const char* const kData516[] = {
    "516 Offset Record Data", "Code", "Name", "Time", "X offset", "Y offset", "Z offset", "Plot", ""
};
const char* const kData517[] = {
    "517 Picture Record Data", "Code", "Name", "Time", ""
};
// Elements 4 to 8 label the motion layout's six groups of five, which cover fields 9 to 38.
const char* const kData889[] = {
    "889 Motion Data", "Code", "Name", "Time", "Dtime", "Heave", "Roll", "Pitch", "Yaw", ""
};
const char* const kData900[] = {
    "900 Velocity Data", "Code", "Name", "Time", "Speed", "CMGTrue", "VelNorth", "VelEast", "CMGMag",
    "VelNorthM", "VelEastM", ""
};
// 999 has only a data table, so a 105 line whose field 3 reads 999 finds no header table and shows
// as "Unknown Type".
const char* const kData999[] = {
    "999 Gps Data", "Code", "Name", "UtcTime  ", "Time", "DiffTime", ""
};
const char* const kData1011[] = {
    "1011 DHSS System Data", "Code", "Name", "Time", "Device Vp", "Scan Data", "Number of Heads", ""
};
// Elements 9 and 10 label the pairs from field 11 on, which go on while a pair's first field is
// below the comma count.
const char* const kData1012[] = {
    "1012 DHSS Head Data", "Code", "Name", "Time", "Head Number", "Start Angle", "Step Angle",
    "Number of Ranges", "Duration", "Range", "Beam Status", ""
};
// Elements 9 to 12 label the groups of four from field 13, the field "Status" names, so that field
// shows once under "Status" and again under "Samp. Per Channel".
const char* const kData1020[] = {
    "_1020 Multi Beam Head Data", "Code", "Name", "Time", "HeadNmr", "Start Angle", "Step Angle",
    "Number of Points", "Latency", "Samp. Per Channel", "Range", "Quality", "Intensity", "Status", ""
};
const char* const kData1021[] = {
    "_1021 Multibeam System Data", "Code", "Name", "Time", "Device Up", "Nmr Heads", "Ping Number",
    "Sonar Name", "Sonar Channels", "Sonar Type", "Range", "Power", "Gain", "Averaging", "Sidescan Beam",
    "Sidescan Gain", "Projector", "Vert Beam Depth", "Seconds Per Ping", ""
};
const char* const kData1022[] = {
    "_1022 Multibeam Motion Data", "Code", "Name", "Time", "Ping Heave", "Beam Pitch", "Beam Roll",
    "Beam Heave", ""
};
const char* const kData1025[] = {
    "_1025 Multibeam Nadir Comparison Record", "Code", "Name", "Time", "Nadir Depth - Sounder Depth",
    "Mean Diff", "Min Diff", "Max Diff", ""
};
const char* const kData1026[] = {
    "_1026 Multibeam Nadir Comparison Record", "Code", "Name", "Time", "Nadir Depth", "Sounder Depth",
    "Nadir Depth - Sounder Depth", ""
};
// Elements 3 to 8, "Time" through "Density", label the groups of six from field 9, the field
// "Dtime" names.
const char* const kData1112[] = {
    "1112 Ocean Graphic Data", "Code", "Name", "Time", "Velocity Pro.", "Temperature", "Salinity",
    "Conductivity", "Density", "Dtime", ""
};
// Its layout starts the CP, FG, DT triples at field 6, the field "DT" names; with 11 commas the
// triples start at fields 6 and 9 and stop before 12.
const char* const kData1401[] = {
    "1401 CP Data", "Code", "Name", "Time", "CP", "FG", "DT", ""
};
const char* const kData1405[] = {
    "1405 Vehicle Depth Data", "Code", "Name", "Time", "Dtime", "Depth", "Pressure", ""
};
const char* const kData1411[] = {
    "1411 Tachometer Data", "Code", "Name", "Time", "RPM", "Dtime", ""
};
const char* const kData1495[] = {
    "1495 Cable Tracker Data", "Code", "Name", "Time", "Vertcal Distance", "Burial", "Latitude Offset",
    "Skew Angle", "Signal Strength(0)", "Signal Strength(1)", "Signal Strength(2)", "Signal Strength(3)",
    "Signal Strength(4)", "Signal Strength(5)", "Rear Latitude", "Rear Vertical", "Quality Figures(0)",
    "Quality Figures(1)", "Quality Figures(2)", ""
};
const char* const kData1500[] = {
    "1500 Trencher Data", "Code", "Name", "Time", "Dtime", "Cutter Depth", "Burial Depth", "Backfill",
    "Pup Configuration", "Pup 1 Pressure", "Pup 2 Pressure", "Pup 3 Pressure", "Pup 4 Pressure", ""
};
// The fourth character of "1889" is a digit, so GetRecordCode reads all four; a three-digit code
// stands alone only when its fourth character is not a digit.
const char* const kData1889[] = {
    "1889 New Motion Data", "Code", "Name", "Time", "Sensor Mnr", "Heave", "Roll", "Pitch", "Yaw",
    "Along Velocity ", "Across Velocity", "Down Velocity", "Angle Rate Lng Axis", "Angle Rate Trv Axis",
    "Angle Rate about Down Axis", "Longitudinal Acceleration", "Traverse Acceleration", "Down Acceleration",
    ""
};

}  // namespace

// FindRawHeaderTable walks this array front to back and takes the first equal code, so a repeated
// code would hide its later entry; the tests also expect this exact order.
const RawFieldTable kRawHeaderTables[] = {
    {303, kHeader303},
    {372, kHeader372},
    {402, kHeader402},
    {410, kHeader410},
    {493, kHeader493},
    {889, kHeader889},
    {900, kHeader900},
    {911, kHeader911},
    {1010, kHeader1010},
    {1111, kHeader1111},
    {1401, kHeader1401},
    {1495, kHeader1495},
    {2000, kHeader2000},
};
// The count is taken here, where the array's length is known; other files see only the unsized
// extern declaration and must use this count.
const std::size_t kRawHeaderTablesCount = sizeof kRawHeaderTables / sizeof kRawHeaderTables[0];

// Each code with a group layout also has an entry here, because ShowLine looks for a layout only
// after it finds a data table.
const RawFieldTable kRawDataTables[] = {
    {300, kData300},
    {303, kData303},
    {309, kData309},
    {311, kData311},
    {313, kData313},
    {323, kData323},
    {350, kData350},
    {351, kData351},
    {352, kData352},
    {353, kData353},
    {372, kData372},
    {373, kData373},
    {402, kData402},
    {410, kData410},
    {411, kData411},
    {493, kData493},
    {500, kData500},
    {511, kData511},
    {514, kData514},
    {516, kData516},
    {517, kData517},
    {889, kData889},
    {900, kData900},
    {999, kData999},
    {1011, kData1011},
    {1012, kData1012},
    {1020, kData1020},
    {1021, kData1021},
    {1022, kData1022},
    {1025, kData1025},
    {1026, kData1026},
    {1112, kData1112},
    {1401, kData1401},
    {1405, kData1405},
    {1411, kData1411},
    {1495, kData1495},
    {1500, kData1500},
    {1889, kData1889},
};
const std::size_t kRawDataTablesCount = sizeof kRawDataTables / sizeof kRawDataTables[0];

}  // namespace daskel
