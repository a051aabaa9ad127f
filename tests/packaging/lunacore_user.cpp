// A program of someone else's built on the installed calendar library, from its header and
// pkg-config file alone: prints the lunar date of 2023-03-22.
#include <lunacore.h>

#include <cstdio>

int main() {
    std::int32_t year = 0, month = 0, day = 0, leap = 0;
    if (GDateToPDate(2023, 3, 22, &year, &month, &day, &leap) < 0) return 1;
    std::printf("%d %d %d %d\n", year, month, day, leap);
    return 0;
}
