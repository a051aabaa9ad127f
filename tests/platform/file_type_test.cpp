#include "RunCommand.h"
#include "Sandbox.h"
#include "platform/FileType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessaly::platform {
namespace {

using test::Sandbox;

constexpr char kDescription[] = "Tessaly2012生日记录";
constexpr char kVersionLine[] =
    "FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =0003\r\n";

// A sandboxed machine whose desktop tools see only the sandbox's user folders beside the
// system's MIME database, as a desktop without a desktop-specific default handler does.
struct Desktop {
    Sandbox box;
    Desktop() {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            box.SetEnv(name, std::nullopt);
        box.SetEnv("XDG_DATA_DIRS", systemData() + ":/usr/share");
        Program(manager());
    }
    // xdg-mime names a default program only while its program file exists.
    static std::string Program(const std::string& path) {
        test::WriteFile(path, "#!/bin/sh\n", 0755);
        return path;
    }
    std::string systemData() const { return box.root() + "/usr/share"; }
    std::string entryFile() const { return box.dataHome() + "/applications/tessaly.desktop"; }
    std::string typeFile() const { return box.dataHome() + "/mime/packages/tessaly-record.xml"; }
    std::string manager() const { return box.programFolder() + "WendelMgrP"; }
    std::string command() const { return "\"" + manager() + "\" \"%1\""; }

    std::string Tool(const std::string& args) const {
        const auto outcome = test::RunCommand("xdg-mime", args);
        EXPECT_EQ(outcome.exitCode, 0) << "xdg-mime " << args << ": " << outcome.err;
        std::string out = outcome.out;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    std::string DefaultProgram() const {
        return Tool(std::string("query default ") + kRecordMimeType);
    }
    std::string TypeOf(const std::string& name, const std::string& content) const {
        const std::string path = box.root() + "/" + name;
        test::WriteFile(path, content);
        return Tool("query filetype '" + path + "'");
    }
    std::string ExecLine() const {
        const std::string entry = test::ReadFile(entryFile());
        const auto start = entry.find("\nExec=");
        return start == std::string::npos
                   ? std::string()
                   : entry.substr(start + 1, entry.find('\n', start + 1) - start - 1);
    }
};

TEST(FileType, WithoutExtensionOrTypeKeyNothingIsRegistered) {
    Desktop desktop;
    EXPECT_FALSE(RegisterFileType("", "*.ntd", kDescription, desktop.command()));
    EXPECT_FALSE(RegisterFileType("ntd", "", kDescription, desktop.command()));
    EXPECT_FALSE(std::filesystem::exists(desktop.box.dataHome() + "/applications"));
    EXPECT_FALSE(std::filesystem::exists(desktop.box.dataHome() + "/mime"));
}

TEST(FileType, RecordFilesOpenInTheManagerAndAreKnownByNameAndContent) {
    Desktop desktop;
    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription, desktop.command()));

    EXPECT_EQ(desktop.DefaultProgram(), kDesktopEntryName);
    EXPECT_EQ(desktop.ExecLine(), "Exec=" + desktop.manager() + " %f");
    EXPECT_EQ(test::RunCommand("desktop-file-validate", desktop.entryFile()).exitCode, 0);
    EXPECT_NE(test::ReadFile(desktop.typeFile()).find(kDescription), std::string::npos);

    EXPECT_EQ(desktop.TypeOf("empty.ntd", ""), kRecordMimeType);
    EXPECT_EQ(desktop.TypeOf("BACKUP.NTD", ""), kRecordMimeType);
    EXPECT_EQ(desktop.TypeOf("backup-2026", std::string(kVersionLine) + "x\xFF"
                                                                        "1990\xFF"),
              kRecordMimeType);
    EXPECT_NE(desktop.TypeOf("list.txt", "FILEVER(other) =3\r\n"), kRecordMimeType);
}

// The open command becomes a desktop entry's Exec value: paths quoted where its rules reserve a
// character, "%" doubled, the file argument the field code %f.
TEST(FileType, TheOpenCommandBecomesTheEntrysCommandLine) {
    const struct {
        std::string program;
        std::string exec;
    } cases[] = {
        {"/opt/tessaly/WendelMgrP", "Exec=/opt/tessaly/WendelMgrP %f"},
        {"/home/u/my build/WendelMgrP", "Exec=\"/home/u/my build/WendelMgrP\" %f"},
        {"/home/u/$x/W", "Exec=\"/home/u/\\\\$x/W\" %f"},
        {"/home/u/100%/W", "Exec=/home/u/100%%/W %f"},
    };
    for (const auto& c : cases) {
        Desktop desktop;
        ASSERT_TRUE(
            RegisterFileType(".ntd", "*.ntd", kDescription, "\"" + c.program + "\" \"%1\""));
        EXPECT_EQ(desktop.ExecLine(), c.exec) << c.program;
        EXPECT_EQ(
            test::RunCommand("desktop-file-validate", "'" + desktop.entryFile() + "'").exitCode, 0)
            << c.program;
    }
}

// Every start registers again; a default program the user chose since stays, until the
// registration itself changes (the manager was moved).
TEST(FileType, AUsersOwnChoiceOfProgramStaysUntilTheManagerMoves) {
    Desktop desktop;
    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription, desktop.command()));
    test::WriteFile(desktop.box.dataHome() + "/applications/editor.desktop",
                    "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %f\n"
                    "MimeType=application/x-tessaly-record;\n");
    desktop.Tool(std::string("default editor.desktop ") + kRecordMimeType);

    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription, desktop.command()));
    EXPECT_EQ(desktop.DefaultProgram(), "editor.desktop");

    const std::string moved = Desktop::Program(desktop.box.root() + "/moved/WendelMgrP");
    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription, "\"" + moved + "\" \"%1\""));
    EXPECT_EQ(desktop.DefaultProgram(), kDesktopEntryName);
}

// Started from an installed package, whose desktop entry starts this very program, the system's
// registration serves: the user's copies from a run out of a build folder go, none are written.
// An installed entry that starts another program leaves the user's registration in place.
TEST(FileType, TheInstalledRegistrationServesTheInstalledManager) {
    Desktop desktop;
    const std::string installed = desktop.systemData() + "/applications/tessaly.desktop";
    test::WriteFile(installed, "[Desktop Entry]\nType=Application\nName=Tessaly\nExec=" +
                                   desktop.manager() + " %f\n");

    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription,
                                 "\"" + desktop.box.root() + "/build/bin/WendelMgrP\" \"%1\""));
    EXPECT_TRUE(test::Exists(desktop.entryFile()));
    EXPECT_TRUE(test::Exists(desktop.typeFile()));

    ASSERT_TRUE(RegisterFileType("ntd", "*.ntd", kDescription, desktop.command()));
    EXPECT_FALSE(test::Exists(desktop.entryFile()));
    EXPECT_FALSE(test::Exists(desktop.typeFile()));
}

} // namespace
} // namespace tessaly::platform
