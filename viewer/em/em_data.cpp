/*
 * Reads the common header of one EM datagram in the file's byte order, each field only where the
 * held bytes cover it, and turns the time, date, counter, serial and type byte into the text of a
 * list row.
 */
#include "em_data.h"

#include <charconv>

#include "daskel/Format.h"

namespace daskel {

uint8_t CEM3Data::GetType() const {
    const BoundedReader r = reader();
    return r.has(em::kType, 1) ? r.u8(em::kType) : 0;
}

uint8_t CEM3Data::GetStx() const {
    const BoundedReader r = reader();
    return r.has(em::kStx, 1) ? r.u8(em::kStx) : 0;
}

uint16_t CEM3Data::GetModelNumber() const {
    const BoundedReader r = reader();
    return r.has(em::kModel, 2) ? r.u16(em::kModel) : 0;
}

// The result is -1 rather than 0, so a missing time stays apart from a time of 0 ms.
int32_t CEM3Data::GetTimeMs() const {
    const BoundedReader r = reader();
    return r.has(em::kTime, 4) ? r.i32(em::kTime) : -1;
}

std::string CEM3Data::FormatTime() const {
    if (!reader().has(em::kTime, 4)) return std::string();
    // The milliseconds are split into parts: 3723450 ms gives 3723.45 s, hours 1, rest 123.45,
    // minutes 2 and seconds 3.45, shown as "1:2:3.45".
    const double s = GetTimeMs() / 1000.0;
    const int hours = static_cast<int>(s / 3600);
    const double rest = s - 3600 * hours;
    const int minutes = static_cast<int>(rest / 60);
    const double seconds = rest - 60 * minutes;
    // "%d:%d:%.2f" without printf, which is slow enough to show in the list fill of a large
    // file; to_chars gives printf's digits in the "C" locale.
    char text[64];
    char* const end = text + sizeof text;
    // Stopping at end - 1 keeps one byte free for the colon written after the number; any failed
    // conversion falls back to Format, which gives the same text.
    std::to_chars_result r1 = std::to_chars(text, end - 1, hours);
    if (r1.ec != std::errc()) return Format("%d:%d:%.2f", hours, minutes, seconds);
    *r1.ptr++ = ':';
    std::to_chars_result r2 = std::to_chars(r1.ptr, end - 1, minutes);
    if (r2.ec != std::errc()) return Format("%d:%d:%.2f", hours, minutes, seconds);
    *r2.ptr++ = ':';
    // The seconds may use the whole buffer, as nothing is written after them.
    const std::to_chars_result r3 = std::to_chars(r2.ptr, end, seconds, std::chars_format::fixed, 2);
    if (r3.ec != std::errc()) return Format("%d:%d:%.2f", hours, minutes, seconds);
    return std::string(text, r3.ptr);
}

std::string CEM3Data::FormatDate() const {
    const BoundedReader r = reader();
    const uint32_t date = r.has(em::kDate, 4) ? r.u32(em::kDate) : 0;
    // The date word is decimal yyyymmdd: 12345678 gives year 1234, month 56 and day 78; a date
    // that is not held reads as 0 and prints "0:0:0".
    const uint32_t year = date / 10000;
    const uint32_t month = (date - 10000 * year) / 100;
    const uint32_t day = date - 100 * (100 * year + month);
    return Format("%d:%d:%d", static_cast<int>(day), static_cast<int>(month), static_cast<int>(year));
}

std::string CEM3Data::FormatCounter() const {
    const BoundedReader r = reader();
    return Format("%d", r.has(em::kCounter, 2) ? r.u16(em::kCounter) : 0);
}

std::string CEM3Data::FormatSerial() const {
    const BoundedReader r = reader();
    return Format("%d", r.has(em::kSerial, 2) ? r.u16(em::kSerial) : 0);
}

// Upper and lower case of the same letter name different datagrams.
const char* CEM3Data::GetTypeName(uint8_t type) {
    switch (type) {
    case '1': return "PU Status output";
    case 'A': return "Attitude";
    case 'D': return "Depth";
    case 'F': return "Range/Beam";
    case 'G': return "Srf snd speed";
    case 'H': return "Heading";
    case 'I': return "StartDatagram";
    case 'K': return "Central Beam";
    case 'N': return "Raw range and angle 78";
    case 'P': return "Position";
    case 'R': return "RunTime Parm";
    case 'S': return "SeaBed Image";
    case 'T': return "Tide";
    case 'U': return "Snd speed prof";
    case 'X': return "XYZ 88";
    case 'Y': return "Seabed image data 89";
    case 'f': return "Raw range and beam angle";
    case 'h': return "Height";
    case 'i': return "End Datagram";
    case 'p': return "Remote Datagram";
    default: return "?";
    }
}

}  // namespace daskel
