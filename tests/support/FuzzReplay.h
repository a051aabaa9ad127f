// Runs a reader's fuzz target over every file below a folder of byte fixtures, the inputs the
// fuzzer once failed on included: each must read without a crash and give back what it read (the
// target aborts otherwise). Says which file failed; gives how many files it ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tessaly::test {

inline int ReplayFuzzTarget(const std::filesystem::path& fixtures) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()),
                  0);
        ++files;
    }
    return files;
}

} // namespace tessaly::test
