// The messages of record export, import and phone lists, word for word.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::interchange::texts {

// Quotes the file name as given. MailRecords passes the temporary directory joined with the
// attachment name here, because there is no folder yet to name.
inline std::string CreateFailed(const std::string& fileName) {
    return "不好意思，创建文件“" + fileName + "”失败！";
}
// A file that exists but cannot be read (a folder, no read right, a disk error).
inline std::string ReadFailed(const std::string& fileName) {
    return "不好意思，读取文件“" + fileName + "”失败！";
}
inline constexpr std::string_view kWriteFailed = "导出过程中有异常，写入文件失败！";
inline std::string ExportDone(long long count) {
    return "导出完成！一共导出" + std::to_string(count) + "个人的生日记录";
}
inline std::string SingleExportDone(const std::string& name) {
    return "成功导出" + name + "的生日记录";
}

inline constexpr std::string_view kFileMissing = "文件不存在!";
// In these texts "\r" breaks the message into lines. This text is the failure shown when a record
// file's version line is above kCurrentVersion.
inline constexpr std::string_view kVersionTooHigh =
    "不好意思啊，你的文件版本太高，\r看来你需要跟某某人联系，弄个新版本程序来处理！";
inline constexpr std::string_view kAllIdentical =
    "哈哈哈！导入的记录已经存在并且都是相同的，所以一条都没有导入！";
inline constexpr std::string_view kNoneImported = "啊！一条都没有导入！";
inline std::string ImportDone(long long count) {
    return "哈哈哈，恭喜恭喜！导入成功！一共导入" + std::to_string(count) + "个人的生日记录";
}
inline constexpr std::string_view kIdenticalListHead = "以下人员存在相同记录：\r";
// RecordImport passes `line` through LineForDisplay first: cut at 512 bytes, control characters
// replaced. A binary or huge line therefore cannot break the message layout.
inline std::string BadLine(const std::string& line) {
    return "导入失败，可能是数据格式不对！\r错误行:\"" + line +
           "\"\r如果你觉得数据比较重要，可以直接跟软件开发者联系！";
}
inline std::string StoreFailed(const std::string& name) {
    return "导入" + name + "的记录失败，继续导入其它生日记录吗?";
}

// PhonesDone and ShortNumberExample end with "\r" and DuplicateNumbers starts with one, because
// WritePhoneList appends them one after another. kSomeWithoutNumber has no break of its own, so a
// DuplicateNumbers after it still starts a new line.
inline std::string PhonesDone(long long count) {
    return "导出完成！一共导出" + std::to_string(count) + "个电话号码记录\r";
}
inline std::string ShortNumberExample(const std::string& example) {
    return "且有些电话号码可能不是手机号码，例如：" + example + "\r";
}
inline constexpr std::string_view kSomeWithoutNumber = "另外，有部分人员没有电话号码";
inline std::string DuplicateNumbers(long long count) {
    return "\r" + std::to_string(count) + "个号码由于重复而被忽略";
}

} // namespace tessaly::interchange::texts
