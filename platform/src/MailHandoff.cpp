#include "platform/MailHandoff.h"

#include "platform/Launch.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace tessaly::platform {

namespace {

constexpr std::string_view kFolderPrefix = "tessaly-mail-";
// xdg-email's code for "a required tool could not be found": no mail program to hand over to.
constexpr int kXdgToolMissing = 3;

// Earlier attachment folders of this user that the mail program has had a day to read.
void RemoveStaleFolders(const std::string& tempDir) {
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(tempDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix)) continue;
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
            continue;
        if (now - st.st_mtime > kMailFolderLifetimeSeconds)
            RemoveMailAttachmentFolder(entry.path().string());
    }
}

// A mailto address with everything but the plain address characters percent-encoded, so the
// address cannot add headers or attachments of its own ("?attach=...").
std::string MailtoAddress(const std::string& address) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "mailto:";
    for (const unsigned char c : address) {
        if (std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '+') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string GetTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = (tmp && *tmp == '/') ? tmp : "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string CreateMailAttachmentFolder() {
    const std::string tempDir = GetTempDir();
    RemoveStaleFolders(tempDir);
    std::string pattern = tempDir + std::string(kFolderPrefix) + "XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void RemoveMailAttachmentFolder(const std::string& folder) {
    std::error_code ec;
    // A folder that is already gone needs nothing more.
    std::filesystem::remove_all(folder, ec);
}

int SendMailWithAttachment(const std::string& subject, const std::string& body,
                           const std::string& attachmentPath, const std::string& recipientAddress,
                           const std::string& /*recipientName*/,
                           const std::string& /*senderAddress*/,
                           const std::string& /*senderName*/) {
    std::vector<std::string> args{"--utf8"};
    if (!subject.empty()) args.insert(args.end(), {"--subject", subject});
    if (!body.empty()) args.insert(args.end(), {"--body", body});
    if (!attachmentPath.empty()) args.insert(args.end(), {"--attach", attachmentPath});
    if (!recipientAddress.empty()) args.push_back(MailtoAddress(recipientAddress));
    const auto started = Launch("xdg-email", args);
    if (!started) return -1;
    int status = 0;
    while (waitpid(started->pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (!WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == kXdgToolMissing ? -1 : code;
}

} // namespace tessaly::platform
