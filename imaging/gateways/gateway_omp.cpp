#include <omp.h>

#include "gateway.h"

namespace imaging::gateway {

Slice callingThreadSlice(std::int64_t n)
{
    return threadSlice(n, omp_get_thread_num(), omp_get_num_threads());
}

}  // namespace imaging::gateway
