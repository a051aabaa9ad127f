#include "platform/FileType.h"

#include "FileTypeTemplates.h"
#include "FileUtil.h"
#include "platform/Launch.h"
#include "platform/Paths.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::platform {

namespace {

constexpr char kPackageFileName[] = "tessaly-record.xml";

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
    for (auto pos = text.find(placeholder); pos != std::string::npos;
         pos = text.find(placeholder, pos + value.size()))
        text.replace(pos, placeholder.size(), value);
    return text;
}

std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The words of a command line in the shell's way: blanks separate them, double quotes group.
std::vector<std::string> CommandWords(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// One argument of a desktop entry's Exec key: quoted where the key's rules reserve a character,
// "%" doubled; then escaped as the entry's string values are.
std::string ExecArgument(const std::string& word) {
    std::string arg;
    bool needsQuotes = word.empty();
    for (const char c : word) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
        arg += c;
        if (c == '%') arg += '%';
    }
    if (needsQuotes) arg = '"' + arg + '"';
    return Replaced(arg, "\\", "\\\\");
}

// The Exec value for a shell open command: its file argument "%1" becomes the field code %f.
std::string DesktopExec(const std::vector<std::string>& words) {
    std::string exec;
    for (const auto& word : words) {
        if (!exec.empty()) exec += ' ';
        exec += word == "%1" ? std::string("%f") : ExecArgument(word);
    }
    return exec;
}

// The program an installed desktop entry starts: the first word of its Exec key.
std::string EntryProgram(const std::string& entry) {
    std::size_t pos = 0;
    while (pos < entry.size()) {
        const auto end = entry.find('\n', pos);
        const std::string line = entry.substr(pos, end == std::string::npos ? end : end - pos);
        if (line.starts_with("Exec=")) {
            const auto words = CommandWords(Replaced(line.substr(5), "\\\\", "\\"));
            return words.empty() ? std::string() : words.front();
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return {};
}

// True when a desktop entry of our name in the system's data folders starts `program`.
bool InstalledEntryStarts(const std::string& program) {
    for (const auto& folder : DataDirs()) {
        std::string entry;
        if (ReadWholeFile(folder + "/applications/" + kDesktopEntryName, entry) != ReadOutcome::Ok)
            continue;
        std::error_code ec;
        const std::string installed = EntryProgram(entry);
        if (installed == program || std::filesystem::equivalent(installed, program, ec))
            return true;
    }
    return false;
}

// Writes the file when its content differs; true when it was written.
bool WriteWhenChanged(const std::string& path, const std::string& content) {
    std::string old;
    if (ReadWholeFile(path, old) == ReadOutcome::Ok && old == content) return false;
    return MakeFolders(FolderOf(path), 0700) && ReplaceFileAtomically(path, content, 0644) == 0;
}

// Runs a desktop tool to its end; a missing or failing tool only costs the registration.
void RunTool(const std::string& program, const std::vector<std::string>& args) {
    const auto started = Launch(program, args);
    if (!started) return;
    while (waitpid(started->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void UpdateCaches(const std::string& dataHome) {
    RunTool("update-mime-database", {dataHome + "/mime"});
    RunTool("update-desktop-database", {dataHome + "/applications"});
}

} // namespace

bool RegisterFileType(const std::string& extension, const std::string& typeKey,
                      const std::string& description, const std::string& command) {
    if (extension.empty() || typeKey.empty()) return false;
    const std::string dataHome = GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
    const std::string packageFile = dataHome + "/mime/packages/" + kPackageFileName;
    const std::string entryFile = dataHome + "/applications/" + kDesktopEntryName;
    const auto words = CommandWords(command);

    if (!words.empty() && InstalledEntryStarts(words.front())) {
        bool removed = false;
        for (const auto& file : {packageFile, entryFile})
            removed = unlink(file.c_str()) == 0 || removed;
        if (removed) UpdateCaches(dataHome);
        return true;
    }

    const std::string glob = "*." + (extension[0] == '.' ? extension.substr(1) : extension);
    const std::string type =
        Replaced(Replaced(kRecordTypeTemplate, "@RECORD_COMMENT@", XmlText(description)),
                 "@RECORD_GLOB@", XmlText(glob));
    const std::string entry = Replaced(kDesktopEntryTemplate, "@MANAGER_EXEC@", DesktopExec(words));
    const bool typeChanged = WriteWhenChanged(packageFile, type);
    const bool entryChanged = WriteWhenChanged(entryFile, entry);
    if (typeChanged || entryChanged) {
        UpdateCaches(dataHome);
        RunTool("xdg-mime", {"default", kDesktopEntryName, kRecordMimeType});
    }
    return true;
}

} // namespace tessaly::platform
