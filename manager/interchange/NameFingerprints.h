// The names an import has met, as 32-bit fingerprints of their NameKey: a name whose fingerprint
// is not among them is certainly new and needs no lookup in the table. Two names may share a
// fingerprint; the lookup that follows a match tells them apart. Eight bytes a name at most
// instead of a string node: the table of a million people stays small enough that probing it
// does not wait for memory at every name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

class NameFingerprints {
public:
    void Reserve(std::size_t names);
    void Insert(std::string_view name);
    // False only for a name that was never inserted, in the case of its ASCII letters or not.
    bool MayContain(std::string_view name) const;

    // The fingerprint of the name's NameKey: ASCII letters folded, every other byte as it is.
    static std::uint32_t Of(std::string_view name);

private:
    bool InsertPrint(std::uint32_t print);
    void Grow(std::size_t slots);

    // Open addressing with linear probing from the slot the fingerprint's low bits name; 0 marks
    // a free slot, so no fingerprint is 0.
    std::vector<std::uint32_t> slots_;
    std::size_t size_ = 0;
};

} // namespace tessaly::interchange
