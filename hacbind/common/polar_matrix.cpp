#include "common/polar_matrix.h"

#include <cstddef>
#include <cstdint>

#include "common/convert.h"
#include "common/gateway.h"
#include "mex/mex_error.h"
#include <hackernel/PingFan.h>

namespace hacbind {

namespace {

template <typename T>
bool sameShape(const MemoryGrid<T>* grid, std::size_t inner, std::size_t outer)
{
    return grid && grid->GetInnerCount() == inner && grid->GetOuterCount() == outer;
}

mxArray* newMatrix(std::size_t rows, std::size_t cols)
{
    return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
}

// A double matrix field of exactly rows x cols, or null when absent or not a double.
const double* matrixField(const mxArray* s, const char* name, std::size_t rows, std::size_t cols, bool required)
{
    const mxArray* f = mxGetField(s, 0, name);
    if (!f || mxGetClassID(f) != mxDOUBLE_CLASS || mxIsSparse(f)) {
        if (required)
            mexutil::raiseError(kBadStructure);
        return nullptr;
    }
    if (mxGetNumberOfDimensions(f) != 2 || mxGetM(f) != rows || mxGetN(f) != cols)
        mexutil::raiseError("Matrix size is different from PolarMemorySize");
    return mxGetPr(f);
}

}  // namespace

mxArray* polarMatrixStruct(MemoryStruct& memory)
{
    const MemoryGrid<std::int16_t>* amp = memory.GetAmplitude();
    const std::size_t I = amp->GetInnerCount();
    const std::size_t O = amp->GetOuterCount();
    const MemoryGrid<std::int8_t>* filter = memory.GetFilterFlag();
    const bool filtered = sameShape(filter, I, O);
    StructArray out(1, fieldTable(fields::kPolarMatrix));

    mxArray* a = newMatrix(I, O);
    double* pa = mxGetPr(a);
    for (std::size_t o = 0; o < O; ++o)
        for (std::size_t i = 0; i < I; ++i)
            pa[o * I + i] = (filtered && filter->at(o, i) > 0) ? kFilteredSample : amp->at(o, i);
    out.set(0, "m_Amplitude", a);

    if (const MemoryGrid<std::uint32_t>* angles = memory.GetPhase(); sameShape(angles, I, O)) {
        mxArray* athwart = newMatrix(I, O);
        out.set(0, "m_AthwartAngle", athwart);
        mxArray* along = newMatrix(I, O);
        out.set(0, "m_AlongAngle", along);
        double* pth = mxGetPr(athwart);
        double* plo = mxGetPr(along);
        for (std::size_t o = 0; o < O; ++o)
            for (std::size_t i = 0; i < I; ++i) {
                const std::uint32_t v = angles->at(o, i);
                pth[o * I + i] = hundredthsToRad(lowBits<std::int16_t>(v & 0xFFFFu));
                plo[o * I + i] = hundredthsToRad(lowBits<std::int16_t>(v >> 16));
            }
    }
    if (const MemoryGrid<std::int16_t>* overlap = memory.GetOverlap(); sameShape(overlap, I, O)) {
        mxArray* m = newMatrix(I, O);
        out.set(0, "m_Overlap", m);
        double* pm = mxGetPr(m);
        for (std::size_t o = 0; o < O; ++o)
            for (std::size_t i = 0; i < I; ++i)
                pm[o * I + i] = overlap->at(o, i);
    }
    return out.release();
}

void writePolarMatrix(const mxArray* s, MemoryStruct& memory)
{
    MemoryGrid<std::int16_t>* amp = memory.GetAmplitude();
    const std::size_t I = amp->GetInnerCount();
    const std::size_t O = amp->GetOuterCount();
    const double* pa = matrixField(s, "m_Amplitude", I, O, true);
    // Without an angle grid the angle matrices are ignored, whatever their size.
    MemoryGrid<std::uint32_t>* angles = memory.GetPhase();
    const bool withAngles = sameShape(angles, I, O);
    const double* pth = withAngles ? matrixField(s, "m_AthwartAngle", I, O, false) : nullptr;
    const double* plo = withAngles ? matrixField(s, "m_AlongAngle", I, O, false) : nullptr;
    for (std::size_t o = 0; o < O; ++o)
        for (std::size_t i = 0; i < I; ++i)
            amp->at(o, i) = amplitudeToStored(pa[o * I + i]);
    if (!pth || !plo)
        return;
    for (std::size_t o = 0; o < O; ++o)
        for (std::size_t i = 0; i < I; ++i) {
            const auto athwart = static_cast<std::uint16_t>(radToHundredths(pth[o * I + i]));
            const auto along = static_cast<std::uint16_t>(radToHundredths(plo[o * I + i]));
            angles->at(o, i) = static_cast<std::uint32_t>(athwart) | (static_cast<std::uint32_t>(along) << 16);
        }
}

}  // namespace hacbind
