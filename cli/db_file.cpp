#include "db_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Schema.h"
#include "cli_output.h"
#include "platform/NewFile.h"

namespace {

namespace fs = std::filesystem;

// Every file SQLite writes is a whole number of pages, and no page is smaller than this.
constexpr std::uintmax_t kSmallestPage = 512;

} // namespace

std::optional<std::string> databaseFileProblem(const std::string& path, bool mustExist) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        if (mustExist) return "数据库文件不存在: " + path;
        return std::nullopt;
    }
    if (fs::is_directory(status)) return "这是一个文件夹，不是数据库文件: " + path;
    if (!fs::is_regular_file(status)) return "这不是普通文件，不能作为数据库: " + path;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt; // the open that follows reports what is wrong
    if (size == 0) return "文件是空的，不是数据库文件: " + path;
    if (size % kSmallestPage != 0) return "这不是数据库文件: " + path;
    return std::nullopt;
}

int createDatabaseFile(const std::string& path, const std::string& password) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return failWith("这是一个文件夹，不能新建数据库: " + path);
    switch (const int error = tessaly::platform::CreateNewFile(path, 0600)) {
    case 0:
        break;
    case EEXIST:
        return failWith("文件已经存在，不会覆盖它: " + path);
    case ENOENT:
        return failWith("文件夹不存在: " + fs::path(path).parent_path().string());
    case EACCES:
        return failWith("没有权限在这里新建文件: " + path);
    default:
        return failWith("无法新建数据库文件 " + path + ": " + std::strerror(error));
    }
    try {
        tessaly::store::CreateDatabaseFile(path, password);
    } catch (const std::exception& e) {
        // The file is ours and half made: a later open would take it for an old database.
        fs::remove(path, ec);
        return failWith("新建数据库失败: " + path + ": " + e.what());
    }
    return 0;
}
