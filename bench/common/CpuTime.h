#pragma once

// The processor time so far, in nanoseconds: of the whole process, or of the calling thread.

#include <QtGlobal>

#include <time.h>

namespace CpuTime {

inline qint64 nanoseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline qint64 process()
{
    return nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}

inline qint64 thread()
{
    return nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace CpuTime
