// The keeper's timing rules, apart from any clock: a check of the notifier on every 360th
// one-minute tick; after a check the counter is set so that the next one comes three ticks later
// (notifier found, or its start failed) or 360 ticks later (notifier just started).
#pragma once

namespace tessaly::keeper {

inline constexpr unsigned kCheckAt = 360;

enum class CheckResult { NotifierFound, Started, StartFailed };

// The counter after a check with that result.
constexpr unsigned CounterAfter(CheckResult result) {
    return result == CheckResult::Started ? 0u : kCheckAt - 3;
}

// Counts one tick; true when a check is due now.
constexpr bool Tick(unsigned& counter) {
    return ++counter >= kCheckAt;
}

// The counter at start: a check at once gives its result; with "nostartcheck" the first check
// comes after 360 ticks.
constexpr bool StartCheckWanted(bool nostartcheck) {
    return !nostartcheck;
}

} // namespace tessaly::keeper
