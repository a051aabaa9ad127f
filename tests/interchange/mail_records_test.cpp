/*
 * Tests mailing one record file through xdg-email. SetUp puts a sandbox bin folder first on PATH
 * and points TMPDIR at a sandbox tmp folder, and FakeXdgEmail writes an xdg-email script there
 * that logs its arguments and copies the attached file. SendOne calls SendRecordFileByMail with a
 * writer callback that remembers the path it was given, so each test can inspect the attachment,
 * its folder and what is left in tmp. The tests cover how the script's exit code maps to the
 * result, when attachment folders are removed, a failed write, and the names and subjects built
 * for mails.
 */
#include "InterchangeFixtures.h"
#include "MailRecords.h"
#include "RecordFileWriter.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

namespace tessaly::interchange {
namespace {

using tessaly::test::Exists;
using tessaly::test::ReadFile;
using tessaly::test::WriteFile;

// A stand-in xdg-email on PATH: records its arguments one a line and copies the attachment it
// was given, then exits with the code the test chose.
class MailByXdgEmail : public ::testing::Test {
protected:
    // bin goes ahead of /usr/bin and /bin so the script written there is found first, while the
    // script's own printf and cp still resolve. TMPDIR points at tmp so TempEntries can list every
    // attachment folder the send leaves.
    void SetUp() override {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(tmp());
        box.SetEnv("PATH", bin() + ":/usr/bin:/bin");
        box.SetEnv("TMPDIR", tmp());
    }
    // The script writes each argument on its own line to root/args and copies the file named after
    // --attach to root/seen. It then exits with exitCode, and mode 0755 makes it runnable.
    void FakeXdgEmail(int exitCode) {
        WriteFile(bin() + "/xdg-email",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                      box.root() +
                      "/args'\n"
                      "while [ $# -gt 0 ]; do\n"
                      "  if [ \"$1\" = --attach ]; then cp \"$2\" '" +
                      box.root() +
                      "/seen'; fi\n"
                      "  shift\n"
                      "done\n"
                      "exit " +
                      std::to_string(exitCode) + "\n",
                  0755);
    }
    std::string bin() const { return box.root() + "/bin"; }
    std::string tmp() const { return box.root() + "/tmp"; }
    std::vector<std::string> TempEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp()))
            names.push_back(e.path().filename().string());
        return names;
    }
    // The writer callback records the path it was handed before writing, so tests can find the
    // attachment and its parent folder after the call. The result is empty when the writer fails
    // (see AFailedWriteSendsNothing).
    std::optional<int> SendOne() {
        const store::TPersonInfoRecord r = test::ExportedRecords().front();
        return SendRecordFileByMail(
            SingleRecordMailFileName(r.FName), SingleRecordMailSubject(r.FName),
            [&](const std::string& path) {
                attachment = path;
                return WriteSingleRecordFile(r, path, message, ui);
            },
            ui);
    }

    tessaly::test::Sandbox box;
    ScriptedDialogs ui;
    std::string message;
    std::string attachment;
};

TEST_F(MailByXdgEmail, HandsOverSubjectTextAndAPrivateAttachmentThatStays) {
    FakeXdgEmail(0);
    EXPECT_EQ(SendOne(), 0);
    const std::string text = "附件\"张三生日记录."
                             "ntd\"里面是Tessaly2012专用的生日记录。请点击打开即可！如果点击无法打"
                             "开，请安装\"Tessaly2012\"。";
    // Each option is followed by its value on the next line, in the order --utf8, --subject,
    // --body, --attach. The attachment path is exactly the one the writer was given.
    EXPECT_EQ(ReadFile(box.root() + "/args"), "--utf8\n--subject\n发送张三生日记录\n--body\n" +
                                                  text + "\n--attach\n" + attachment + "\n");
    EXPECT_EQ(std::filesystem::path(attachment).filename().string(), "张三生日记录.ntd");
    // seen was copied while the script ran, so this shows the mail program received the complete
    // file the writer produced.
    EXPECT_EQ(ReadFile(box.root() + "/seen"), ReadFile(attachment));
    // The mail program may read it later; only the user can reach it.
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(attachment).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(ui.Log().empty());
}

// Exit code 3 and a missing xdg-email both give -1, while exit code 4 is passed through as 4.
// After every one of these sends the temporary folder is gone.
TEST_F(MailByXdgEmail, NothingIsLeftWhenNoMailProgramTakesIt) {
    FakeXdgEmail(3);
    EXPECT_EQ(SendOne(), -1);
    EXPECT_TRUE(TempEntries().empty());
    std::filesystem::remove(bin() + "/xdg-email");
    // With PATH reduced to bin after the script was deleted, no xdg-email can be found at all.
    box.SetEnv("PATH", bin());
    EXPECT_EQ(SendOne(), -1);
    EXPECT_TRUE(TempEntries().empty());
    FakeXdgEmail(4);
    // PATH is restored so the new script's printf and cp run again.
    box.SetEnv("PATH", bin() + ":/usr/bin:/bin");
    EXPECT_EQ(SendOne(), 4);
    EXPECT_TRUE(TempEntries().empty());
}

// Only the first attachment folder is aged by two days. The third send must remove it while
// keeping the second folder, which is seconds old, and the plain file named like the folders.
TEST_F(MailByXdgEmail, EarlierAttachmentsGoOnceTheMailProgramHadADay) {
    FakeXdgEmail(0);
    ASSERT_EQ(SendOne(), 0);
    const std::string old = std::filesystem::path(attachment).parent_path().string();
    ASSERT_EQ(SendOne(), 0);
    const std::string recent = std::filesystem::path(attachment).parent_path().string();
    WriteFile(tmp() + "/tessaly-mail-notours", "a file, not a folder of ours");
    const time_t twoDaysAgo = time(nullptr) - 2 * 24 * 3600;
    const utimbuf times{twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(utime(old.c_str(), &times), 0);
    ASSERT_EQ(SendOne(), 0);
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(Exists(recent));
    EXPECT_TRUE(Exists(tmp() + "/tessaly-mail-notours"));
}

// No args file means xdg-email was never started once the writer returned false, and tmp holds
// nothing.
TEST_F(MailByXdgEmail, AFailedWriteSendsNothing) {
    FakeXdgEmail(0);
    const auto result = SendRecordFileByMail(
        "x.ntd", "s", [](const std::string&) { return false; }, ui);
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(Exists(box.root() + "/args"));
    EXPECT_TRUE(TempEntries().empty());
}

// "/" in a name becomes "_", so "a/b" gives "a_b生日记录.ntd". List names join year, month and day
// without zero padding, and the flag picks the recent-records suffix.
TEST(MailNames, FileNamesAndSubjects) {
    EXPECT_EQ(SingleRecordMailFileName("a/b"), "a_b生日记录.ntd");
    EXPECT_EQ(ListMailFileName(2026, 3, 5, false), "2026-3-5所有生日记录.ntd");
    EXPECT_EQ(ListMailFileName(2026, 12, 25, true), "2026-12-25最近生日记录.ntd");
    EXPECT_EQ(ListMailSubject(), "发送生日记录");
}

} // namespace
} // namespace tessaly::interchange
