/*
 * Reads a version record embedded in a named section of an ELF file and turns it into text.
 * GetFileVersionText checks the ELF magic and little-endian byte order, then picks the 32- or
 * 64-bit header types. FindRecord reads every section header and the section-name table, and takes
 * the first section named kVersionSection whose record carries the expected magic. Text stored in
 * the record wins over its four fixed numbers. Any failure gives an empty string, and
 * OwnVersionText applies the same steps to the running module's file.
 */
#include "platform/VersionText.h"

#include "platform/Paths.h"

#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace tessaly::platform {

namespace {

// Reads `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::ifstream& f, std::uint64_t offset, void* out, std::size_t size) {
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    // gcount counts the bytes actually read, so a file that ends before offset plus size gives
    // false.
    return static_cast<std::size_t>(f.gcount()) == size;
}

// Keeps only what the search needs: the section's file offset, its size, and the index of its name
// in the name table.
struct Section {
    std::uint64_t offset, size;
    std::uint32_t name;
};

// The version section of an ELF file of class Ehdr/Shdr.
template <typename Ehdr, typename Shdr>
std::optional<EmbeddedVersion> FindRecord(std::ifstream& f) {
    Ehdr eh{};
    // Refuses a header whose entry size does not match Shdr, one with no sections, one whose
    // name-table index is out of range, or one with more than 4096 sections, which bounds the read
    // loop.
    if (!ReadAt(f, 0, &eh, sizeof eh) || eh.e_shentsize != sizeof(Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum || eh.e_shnum > 4096)
        return std::nullopt;
    std::vector<Section> sections;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        Shdr sh{};
        // The multiplication is done in 64 bits, so a large index cannot overflow the offset.
        if (!ReadAt(f, eh.e_shoff + std::uint64_t{i} * sizeof(Shdr), &sh, sizeof sh))
            return std::nullopt;
        sections.push_back({sh.sh_offset, sh.sh_size, sh.sh_name});
    }
    const Section& names = sections[eh.e_shstrndx];
    // Caps the name table at 1 MiB. The buffer is one byte longer and zero-filled, so the last
    // name ends in a terminator even when the table lacks one.
    if (names.size > (1u << 20)) return std::nullopt;
    std::vector<char> strtab(names.size + 1, '\0');
    if (!ReadAt(f, names.offset, strtab.data(), names.size)) return std::nullopt;
    for (const Section& s : sections) {
        // An index below names.size stays inside the buffer, and strcmp stops at the extra zero at
        // the latest.
        if (s.name >= names.size || std::strcmp(&strtab[s.name], kVersionSection) != 0) continue;
        // The first section with a matching name decides the result: if it is too small or has the
        // wrong magic, the search ends with nullopt instead of looking further.
        if (s.size < sizeof(EmbeddedVersion)) return std::nullopt;
        EmbeddedVersion v{};
        if (!ReadAt(f, s.offset, &v, sizeof v)) return std::nullopt;
        if (std::memcmp(v.magic, "TSLYVER", 8) != 0) return std::nullopt;
        // Forcing the last byte to zero makes `text` a terminated C string whatever the file held.
        v.text[sizeof v.text - 1] = '\0';
        return v;
    }
    return std::nullopt;
}

} // namespace

std::string GetFileVersionText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char ident[EI_NIDENT]{};
    if (!f || !ReadAt(f, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return {};
    const auto record = ident[EI_CLASS] == ELFCLASS64   ? FindRecord<Elf64_Ehdr, Elf64_Shdr>(f)
                        : ident[EI_CLASS] == ELFCLASS32 ? FindRecord<Elf32_Ehdr, Elf32_Shdr>(f)
                                                        : std::nullopt;
    if (!record) return {};
    if (record->text[0] != '\0') return record->text;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", record->fixed[0], record->fixed[1],
                  record->fixed[2], record->fixed[3]);
    return buf;
}

std::string OwnVersionText() {
    return GetFileVersionText(GetModuleFilePath());
}

} // namespace tessaly::platform
