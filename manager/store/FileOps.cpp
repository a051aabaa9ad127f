/*
 * Thin std::filesystem wrappers that report failure by return value or error_code instead of
 * throwing, plus today's local date as text.
 */
#include "FileOps.h"

#include <ctime>
#include <filesystem>

namespace tessaly::store {

namespace fs = std::filesystem;

bool FileExists(const std::string& path) {
    std::error_code ec;
    // A directory, or a path that cannot be checked, counts as not there.
    return fs::is_regular_file(path, ec);
}

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite,
                std::error_code& error) {
    error.clear();
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    fs::copy_file(from, to, options, error);
    return !error;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
}

std::string TodayStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

} // namespace tessaly::store
