#include "db_file.h"

#include <cerrno>
#include <filesystem>

#include "Connection.h"
#include "DatabaseFileKind.h"
#include "ErrorText.h"
#include "Schema.h"
#include "cli_output.h"
#include "platform/NewFile.h"

namespace tessaly::cli {

namespace {

namespace fs = std::filesystem;

} // namespace

std::optional<std::string> databaseFileProblem(const std::string& path, bool mustExist) {
    using store::DatabaseFileKind;
    DatabaseFileKind kind;
    try {
        // The bytes looked at are those of the file the command then opens.
        const store::InUseHold held = store::HoldInUse(path);
        kind = store::ClassifyDatabaseFile(path);
    } catch (const store::SqlError& busy) {
        return path + ": " + busy.what();
    }
    switch (kind) {
    case DatabaseFileKind::Missing:
        if (mustExist) return "数据库文件不存在: " + path;
        return std::nullopt;
    case DatabaseFileKind::Empty:
        // A configured file that is empty is made like a missing one; a file named with --db
        // is never made without --create.
        if (mustExist) return "文件是空的，不是数据库文件: " + path;
        return std::nullopt;
    case DatabaseFileKind::NotAFile: {
        std::error_code ec;
        if (fs::is_directory(path, ec)) return "这是一个文件夹，不是数据库文件: " + path;
        return "这不是普通文件，不能作为数据库: " + path;
    }
    case DatabaseFileKind::Unreachable:
    case DatabaseFileKind::Jet:
    case DatabaseFileKind::Text:
    case DatabaseFileKind::PartialPage:
    case DatabaseFileKind::ZeroedHead:
        return path + ": " + store::DatabaseFileRefusal(kind, path).reason;
    default:
        return std::nullopt;
    }
}

int createDatabaseFile(const std::string& path, const std::string& password) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return failWith("这是一个文件夹，不能新建数据库: " + path);
    switch (const int error = platform::CreateNewFile(path, 0600)) {
    case 0:
        break;
    case EEXIST:
        return failWith("文件已经存在，不会覆盖它: " + path);
    case ENOENT:
        return failWith("文件夹不存在: " + fs::path(path).parent_path().string());
    case EACCES:
        return failWith("没有权限在这里新建文件: " + path);
    default:
        return failWith("无法新建数据库文件 " + path + ": " +
                        store::DescribeSystemError({error, std::generic_category()}));
    }
    try {
        store::CreateDatabaseFile(path, password);
    } catch (const std::exception& e) {
        // The file is ours and half made: a later open would take it for an old database.
        fs::remove(path, ec);
        return failWith("新建数据库失败: " + path + ": " + store::DescribeError(e));
    }
    return 0;
}

} // namespace tessaly::cli
