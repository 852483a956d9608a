/*
 * Reads the OpenMP thread number and count, and derives the calling thread's slice from them.
 */
#include <omp.h>

#include "gateway.h"

namespace imaging::gateway {

ThreadPlace callingThread()
{
    return {omp_get_thread_num(), omp_get_num_threads()};
}

Slice callingThreadSlice(std::int64_t n)
{
    const ThreadPlace place = callingThread();
    return threadSlice(n, place.t, place.T);
}

}  // namespace imaging::gateway
