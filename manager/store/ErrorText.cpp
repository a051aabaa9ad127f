/*
 * Turns engine errors, system error codes and other exceptions into a Chinese sentence for the
 * user, with the library's own text appended in brackets. DescribeError picks one of the two
 * specific describers by the exception's dynamic type. Each describer chooses a sentence by error
 * code, keeps a generic sentence for codes it does not list, and hands the pair to WithOriginal.
 */
#include "ErrorText.h"

#include "SqlCipher.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <filesystem>

namespace tessaly::store {

namespace {

// The brackets are full-width. An empty original returns the sentence alone, so no empty pair of
// brackets is shown.
std::string WithOriginal(const std::string& sentence, const std::string& original) {
    return original.empty() ? sentence : sentence + "（" + original + "）";
}

} // namespace

std::string DescribeSqlError(const SqlError& error) {
    const char* sentence = "数据库操作失败";
    // Several codes share one sentence: the three permission-like codes get one sentence, and busy
    // and locked get another. Any code not listed keeps the generic sentence set above.
    switch (error.Code()) {
    case SQLITE_CORRUPT:
        sentence = "数据库文件已损坏";
        break;
    case SQLITE_NOTADB:
        sentence = "文件不是数据库文件，或者密码错误";
        break;
    case SQLITE_CANTOPEN:
        sentence = "无法打开文件";
        break;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        sentence = "没有读写这个文件的权限，请检查数据库文件和它所在文件夹的权限";
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        sentence = "数据库文件正被其他程序使用，请稍后再试";
        break;
    case SQLITE_IOERR:
        sentence = "读写文件时出错，请检查磁盘后再试";
        break;
    case SQLITE_FULL:
        sentence = "磁盘已满，请腾出磁盘空间后再试";
        break;
    case SQLITE_NOMEM:
        sentence = "内存不足";
        break;
    case SQLITE_ERROR:
        sentence = "数据库语句执行失败";
        break;
    default:
        break;
    }
    return WithOriginal(sentence, error.what());
}

std::string DescribeSystemError(const std::error_code& error) {
    const char* sentence = "系统错误";
    // Only the generic and system categories are matched against errno names. The same number in
    // another category means something else, so it keeps the generic sentence.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT:
            sentence = "文件或文件夹不存在";
            break;
        case EACCES:
        case EPERM:
            sentence = "没有权限";
            break;
        case ENOSPC:
            sentence = "磁盘空间不足";
            break;
        case EISDIR:
            sentence = "目标是一个文件夹";
            break;
        case ENOTDIR:
            sentence = "路径中有一部分不是文件夹";
            break;
        case EROFS:
            sentence = "磁盘是只读的";
            break;
        case EEXIST:
            sentence = "文件已存在";
            break;
        case EBUSY:
            sentence = "文件正被使用";
            break;
        case EIO:
            sentence = "读写磁盘时出错";
            break;
        case ENAMETOOLONG:
            sentence = "文件名太长";
            break;
        case ELOOP:
            sentence = "符号链接太多，可能是一个链接的循环";
            break;
        default:
            break;
        }
    }
    return WithOriginal(sentence, error.message());
}

std::string DescribeError(const std::exception& error) {
    // SqlError is tried first, then filesystem_error, whose code goes to DescribeSystemError. Any
    // other exception gives its what() text with no Chinese sentence added.
    if (const auto* sql = dynamic_cast<const SqlError*>(&error)) return DescribeSqlError(*sql);
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return DescribeSystemError(file->code());
    return error.what();
}

} // namespace tessaly::store
