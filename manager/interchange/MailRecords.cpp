/*
 * Builds the attachment names, subjects and note text for mailing records, and runs the hand-off.
 * The platform supplies a fresh attachment folder, the caller's writer fills the file there, and
 * the platform's mail send takes it. The folder is removed on each path where the mail program did
 * not get the file.
 */
#include "MailRecords.h"

#include "ApplicationTitle.h"
#include "InterchangeTexts.h"
#include "platform/MailHandoff.h"

#include <algorithm>

namespace tessaly::interchange {

std::string SingleRecordMailFileName(const std::string& name) {
    std::string file = name + "生日记录.ntd";
    // Only '/' is replaced; every other byte of the name, Chinese included, stays as it is.
    std::replace(file.begin(), file.end(), '/', '_');
    return file;
}

std::string ListMailFileName(int year, int month, int day, bool recent) {
    // Month and day are written without zero padding, straight from std::to_string.
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
           (recent ? "最近生日记录." : "所有生日记录.") + "ntd";
}

std::string SingleRecordMailSubject(const std::string& name) {
    return "发送" + name + "生日记录";
}

std::string ListMailSubject() {
    return "发送生日记录";
}

std::string MailNoteText(const std::string& fileName) {
    return "附件\"" + fileName + "\"" +
           FormatS("里面是%s专用的生日记录。请点击打开即可！如果点击无法打开，请安装\"%s\"。",
                   ApplicationTitle);
}

std::optional<int> SendRecordFileByMail(const std::string& fileName, const std::string& subject,
                                        const std::function<bool(const std::string&)>& write,
                                        UserDialogs& ui) {
    const std::string folder = platform::CreateMailAttachmentFolder();
    if (folder.empty()) {
        ui.ShowInformation(texts::CreateFailed(platform::GetTempDir() + fileName));
        return std::nullopt;
    }
    const std::string path = folder + "/" + fileName;
    if (!write(path)) {
        // The writer has already told the user of its failure; only the attachment folder is
        // removed.
        platform::RemoveMailAttachmentFolder(folder);
        return std::nullopt;
    }
    const int result = platform::SendMailWithAttachment(subject, MailNoteText(fileName), path);
    // A nonzero result means the mail program did not take the file, so the folder goes now. With
    // 0 the folder stays for it to read.
    if (result != 0) platform::RemoveMailAttachmentFolder(folder);
    return result;
}

} // namespace tessaly::interchange
