// The version every program file carries. Each program links the object `tessaly_version`, which
// places a record in the ELF section ".tessaly_version"; GetFileVersionText reads that record
// from any program file without running it.
#pragma once

#include <cstdint>
#include <string>

namespace tessaly::platform {

inline constexpr char kVersionSection[] = ".tessaly_version";

// Layout of the embedded record (little-endian, as the machines we build for).
struct EmbeddedVersion {
    char magic[8];          // "TSLYVER" and a NUL
    std::uint32_t fixed[4]; // major, minor, release, build
    char text[64];          // the file version text, NUL-terminated; may be empty
};

// The version text of a program file: its embedded text, or "%d.%d.%d.%d" of the fixed numbers
// when the text is empty; empty when the file cannot be read or carries no version record.
std::string GetFileVersionText(const std::string& path);

// The version text of the running program.
std::string OwnVersionText();

} // namespace tessaly::platform
