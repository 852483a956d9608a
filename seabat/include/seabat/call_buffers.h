#pragma once
// Buffers of one call: every record array a step touches is obtained here,
// zero-filled, and released when the object goes out of scope, also when an
// error unwinds the call. Only the scalar fields of the records survive.

#include <cstddef>
#include <new>
#include <vector>

#include "seabat/state.h"

namespace seabat {

class CallBuffers {
public:
    explicit CallBuffers(DetectionState& state) : state_(state) {}
    ~CallBuffers();
    CallBuffers(const CallBuffers&) = delete;
    CallBuffers& operator=(const CallBuffers&) = delete;

    // Obtains a zero-filled array of n elements for a record field.
    // A field obtained twice gives up its first array rather than leak it.
    template <typename T>
    T* array(T*& field, std::size_t n)
    {
        freeArray(field);
        field = nullptr;
        field = static_cast<T*>(obtain(n, sizeof(T)));
        return field;
    }

    // Obtains a matrix for a record field, filled with 0.0.
    FloatMatrix& matrix(FloatMatrix& field, std::int32_t rows, std::int32_t cols);

    // Zero-filled scratch owned by the call but by no record field.
    template <typename T>
    T* scratch(std::size_t n)
    {
        scratch_.push_back(nullptr);  // room first, so a failed push leaks nothing
        scratch_.back() = obtain(n, sizeof(T));
        return static_cast<T*>(scratch_.back());
    }

    DetectionState& state() { return state_; }

private:
    static void* obtain(std::size_t n, std::size_t size)
    {
        void* p = allocArray(n, size);
        if (!p)
            throw std::bad_alloc();
        return p;
    }

    DetectionState& state_;
    std::vector<void*> scratch_;
};

}  // namespace seabat
