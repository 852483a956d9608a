// Fixed-layout parts of a record as tables of {offset, type, label}: one loop
// reads each field through the bounded reader and writes it with the output
// overload its type calls for. A field past the record's end ends the
// display (RecordEnds) after the fields already written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bounded_reader.h"
#include "daskel/BaseDaskel.h"

namespace daskel {

enum class FieldType {
    U8,       // "%d"
    U16,      // "%d"
    I16,      // "%d"
    I32,      // "%d"
    U32,      // "%u"
    U64,      // "%I64d": written through the signed 64-bit overload
    F32,      // "%.6f"
    F64,      // "%.6f"
    Text,     // "%s": up to the first zero byte, never past `width`
    Degrees,  // f32 radians shown in degrees, through the f64 overload
    Degrees64 // f64 radians shown in degrees
};

struct FieldRow {
    uint64_t offset;  // from the table's base
    FieldType type;
    const char* label;
    uint64_t width = 0;  // Text only
};

// The divisor by which radians are shown as degrees.
constexpr double kRadiansPerDegree = 0.017453292519943;

// Writes one field with newline.
inline void ShowField(CBaseDaskel& view, const BoundedReader& r, uint64_t base, const FieldRow& f) {
    const uint64_t at = base + f.offset;
    if (at < base) throw RecordEnds{r.size(), at, 1};  // the base itself came from the file
    switch (f.type) {
        case FieldType::U8: view.AddField(f.label, r.u8(at), true); break;
        case FieldType::U16: view.AddField(f.label, r.u16(at), true); break;
        case FieldType::I16: view.AddField(f.label, r.i16(at), true); break;
        case FieldType::I32: view.AddField(f.label, r.i32(at), true); break;
        case FieldType::U32: view.AddField(f.label, r.u32(at), true); break;
        case FieldType::U64: view.AddField(f.label, r.i64(at), true); break;
        case FieldType::F32: view.AddField(f.label, r.f32(at), true); break;
        case FieldType::F64: view.AddField(f.label, r.f64(at), true); break;
        case FieldType::Text: view.AddField(f.label, r.text(at, f.width), true); break;
        case FieldType::Degrees: view.AddField(f.label, static_cast<double>(r.f32(at)) / kRadiansPerDegree, true); break;
        case FieldType::Degrees64: view.AddField(f.label, r.f64(at) / kRadiansPerDegree, true); break;
    }
}

// Writes every row of a table, in order.
template <std::size_t N>
void ShowFieldTable(CBaseDaskel& view, const BoundedReader& r, uint64_t base, const FieldRow (&rows)[N]) {
    for (const FieldRow& f : rows) ShowField(view, r, base, f);
}

}  // namespace daskel
