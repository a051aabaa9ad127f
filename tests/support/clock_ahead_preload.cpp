// Preloaded into a program (LD_PRELOAD) to show it a real-time clock past the end of 32-bit
// time, in 2043: readings of CLOCK_REALTIME are moved ahead, and the absolute instants of the
// real-time timers it makes are moved back by as much, so that its timers expire when they
// would on such a clock. Nothing else of the program's time changes.
#include <dlfcn.h>
#include <sys/timerfd.h>
#include <time.h>

#include <atomic>

namespace {

// 2043-01-01 minus 2026-01-01 is enough to carry any clock of today past 2038-01-19.
constexpr time_t kAhead = 2303683200 - 1767225600;

std::atomic<unsigned long long> realtimeTimers{0}; // bit n: descriptor n is a real-time timer

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The build hides symbols by default; these must replace the C library's.
#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED int clock_gettime(clockid_t clock, timespec* tp) {
    static const auto real = Next<int (*)(clockid_t, timespec*)>("clock_gettime");
    const int rc = real(clock, tp);
    if (rc == 0 && clock == CLOCK_REALTIME) tp->tv_sec += kAhead;
    return rc;
}

EXPORTED int timerfd_create(int clock, int flags) {
    static const auto real = Next<int (*)(int, int)>("timerfd_create");
    const int fd = real(clock, flags);
    if (fd >= 0 && fd < 64) {
        const unsigned long long bit = 1ULL << fd;
        if (clock == CLOCK_REALTIME)
            realtimeTimers |= bit;
        else
            realtimeTimers &= ~bit;
    }
    return fd;
}

EXPORTED int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) {
    static const auto real =
        Next<int (*)(int, int, const itimerspec*, itimerspec*)>("timerfd_settime");
    const bool realtime = fd >= 0 && fd < 64 && (realtimeTimers >> fd) & 1;
    if (!realtime || !(flags & TFD_TIMER_ABSTIME) || !value) return real(fd, flags, value, old);
    itimerspec moved = *value;
    if (moved.it_value.tv_sec > 0 || moved.it_value.tv_nsec > 0) {
        moved.it_value.tv_sec -= kAhead;
        if (moved.it_value.tv_sec <= 0) moved.it_value = {0, 1}; // long past: expires at once
    }
    return real(fd, flags, &moved, old);
}
