#include "NameFingerprints.h"

namespace tessaly::interchange {

namespace {

// At most half the slots are used, so a probe ends after a few steps.
constexpr std::size_t kMinSlots = 1024;

std::size_t SlotsFor(std::size_t names) {
    std::size_t slots = kMinSlots;
    while (slots < names * 2)
        slots *= 2;
    return slots;
}

} // namespace

std::uint32_t NameFingerprints::Of(std::string_view name) {
    // FNV-1a over the folded bytes, then the splitmix64 finaliser, which spreads every input bit
    // over the low bits the slot index is taken from.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        h = (h ^ byte) * 0x100000001b3ull;
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    h ^= h >> 31;
    const auto print = static_cast<std::uint32_t>(h ^ (h >> 32));
    return print == 0 ? 1 : print;
}

void NameFingerprints::Reserve(std::size_t names) {
    if (SlotsFor(names) > slots_.size()) Grow(SlotsFor(names));
}

void NameFingerprints::Grow(std::size_t slots) {
    std::vector<std::uint32_t> old(slots, 0);
    old.swap(slots_);
    size_ = 0;
    for (const std::uint32_t print : old)
        if (print != 0) InsertPrint(print);
}

bool NameFingerprints::InsertPrint(std::uint32_t print) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = print & mask;; i = (i + 1) & mask) {
        if (slots_[i] == print) return false;
        if (slots_[i] == 0) {
            slots_[i] = print;
            ++size_;
            return true;
        }
    }
}

void NameFingerprints::Insert(std::string_view name) {
    if ((size_ + 1) * 2 > slots_.size()) Grow(SlotsFor(size_ + 1));
    InsertPrint(Of(name));
}

bool NameFingerprints::MayContain(std::string_view name) const {
    if (slots_.empty()) return false;
    const std::uint32_t print = Of(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = print & mask;; i = (i + 1) & mask) {
        if (slots_[i] == print) return true;
        if (slots_[i] == 0) return false;
    }
}

} // namespace tessaly::interchange
