/*
 * Wraps single-precision FFTW plans for an n-point in-place complex transform. initialize builds
 * forward and backward plans on a scratch array and records the alignment of FFTW-allocated
 * memory. run executes a plan on the caller's array through fftwf_execute_dft, and for an array of
 * another alignment it builds FFTW_UNALIGNED plans the first time they are needed.
 */
#include "tarsil/FFT.h"

#include <fftw3.h>

#include <cstddef>
#include <initializer_list>

namespace Tarsil {

// Plans made on an FFTW-aligned array serve every array of the same
// alignment (the work arrays come from fftwf_malloc); other arrays get
// plans of their own, made on first use.
struct FFT::Plans {
    fftwf_plan forward = nullptr;
    fftwf_plan backward = nullptr;
    fftwf_plan forwardUnaligned = nullptr;
    fftwf_plan backwardUnaligned = nullptr;
    // Compared in run with each array's alignment to pick the aligned or the unaligned plans.
    int alignment = 0;

    ~Plans()
    {
        for (fftwf_plan p : {forward, backward, forwardUnaligned, backwardUnaligned})
            if (p)
                fftwf_destroy_plan(p);
    }
};

namespace {

fftwf_plan makePlan(int n, int sign, unsigned flags)
{
    // FFTW_ESTIMATE leaves the array untouched; it only fixes the plan's alignment.
    fftwf_complex* scratch = fftwf_alloc_complex(static_cast<std::size_t>(n));
    if (!scratch)
        return nullptr;
    fftwf_plan p = fftwf_plan_dft_1d(n, scratch, scratch, sign, FFTW_ESTIMATE | flags);
    // The scratch array can be freed at once because every plan is later run on other arrays
    // through fftwf_execute_dft.
    fftwf_free(scratch);
    return p;
}

}  // namespace

FFT::FFT() {}

FFT::~FFT()
{
    delete plans;
}

bool FFT::initialize(int length)
{
    // Old plans are dropped first, so a failed call leaves n = 0 and no plans, and every transform
    // then returns without touching data.
    delete plans;
    plans = nullptr;
    n = 0;
    if (length < 1)
        return false;
    Plans* p = new Plans;
    p->forward = makePlan(length, FFTW_FORWARD, 0);
    p->backward = makePlan(length, FFTW_BACKWARD, 0);
    if (!p->forward || !p->backward) {
        delete p;
        return false;
    }
    fftwf_complex* probe = fftwf_alloc_complex(1);
    p->alignment = fftwf_alignment_of(reinterpret_cast<float*>(probe));
    fftwf_free(probe);
    plans = p;
    n = length;
    return true;
}

void FFT::run(float* data, bool forward)
{
    if (!plans || !data)
        return;
    fftwf_plan plan;
    if (fftwf_alignment_of(data) == plans->alignment) {
        plan = forward ? plans->forward : plans->backward;
    } else {
        fftwf_plan& slot = forward ? plans->forwardUnaligned : plans->backwardUnaligned;
        if (!slot)
            slot = makePlan(n, forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_UNALIGNED);
        if (!slot)
            return;
        plan = slot;
    }
    fftwf_complex* c = reinterpret_cast<fftwf_complex*>(data);
    fftwf_execute_dft(plan, c, c);
}

void FFT::computeForward(float* data)
{
    run(data, true);
}

void FFT::computeBackwardUnscaled(float* data)
{
    run(data, false);
}

void FFT::computeBackward(float* data)
{
    // Tested again here because with no plans n is 0 and the scale would be 1/0. Worked: n = 4
    // scales all 8 floats by 0.25.
    if (!plans || !data)
        return;
    run(data, false);
    const float scale = static_cast<float>(1.0 / n);
    for (std::size_t k = 0; k < 2 * static_cast<std::size_t>(n); ++k)
        data[k] *= scale;
}

}  // namespace Tarsil
