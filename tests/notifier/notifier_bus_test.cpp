// The real WendelNtyP on a private session bus, with a notification server of the test's own on
// that bus and a real keyring: the notification's texts, password protection, "msg" handed to the
// running program, a database compacted and re-keyed between two checks, and the keeper daemon
// keeping the program alive.
#include "KeyringDaemon.h"
#include "NotifierPeople.h"
#include "RunCommand.h"
#include "Sandbox.h"
#include "Schema.h"
#include "Settings.h"
#include "SqlCipher.h"
#include "platform/Launch.h"
#include "platform/MessagePort.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessaly::test::Sandbox;
using namespace tessaly;

struct Shown {
    uint replaces;
    QString app, summary, body;
    QStringList actions;
    int timeout;
};

// A notification server that keeps what it is asked to show.
class TestServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<Shown> shown;

public slots:
    QStringList GetCapabilities() { return {"actions", "body"}; }
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int timeout) {
        shown.push_back({replaces, app, summary, body, actions, timeout});
        return replaces != 0 ? replaces : static_cast<uint>(shown.size());
    }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "test";
        version = "1";
        specVersion = "1.2";
        return "test";
    }
};

constexpr char kPassword[] = "s3cret-birthday";

// Runs the event loop until `done` or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The process that listens on a window class's socket.
pid_t OwnerOf(const std::string& className) {
    const std::string path = platform::RuntimeFolder() + "/" + className + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ucred cred{};
    socklen_t len = sizeof cred;
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0;
    close(fd);
    return ok ? cred.pid : -1;
}

// The exit code of our child, or -1 when it did not end within the time (it is killed then).
int ExitCode(pid_t pid, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        QThread::msleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class NotifierOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        box.SetEnv("QT_QPA_PLATFORM", "offscreen");
        keyring = std::make_unique<test::KeyringDaemon>("test-login");
        ASSERT_TRUE(keyring->Up()) << "gnome-keyring-daemon did not come up";
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &server,
                                       QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        StopChildren();
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject("/org/freedesktop/Notifications");
        bus.unregisterService("org.freedesktop.Notifications");
    }

    void StopChildren() {
        for (pid_t pid : children) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        children.clear();
    }

    // The manager's settings and a protected database holding the notifier's test people. The
    // password stands in the settings file as a settings file carried over from Windows holds it;
    // the keyring (empty) wins once a password is stored there. `passwordKept` false: no password
    // stands anywhere, as with no keyring to keep it.
    void Prepare(int notifyDays, bool wspsah = false, bool noNotifyNoPsw = false,
                 bool delayShowNotify = false, bool passwordKept = true) {
        const std::string db = box.dataHome() + "/BirthNty.Dat";
        store::CreateDatabaseFile(db, kPassword);
        test::AddNotifierPeople(db, kPassword);
        auto dword = [](bool on) { return on ? "dword:00000001" : "dword:00000000"; };
        char days[16];
        std::snprintf(days, sizeof days, "dword:%08x", static_cast<unsigned>(notifyDays));
        test::WriteFile(
            box.hivePath(),
            std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n") +
                "\"runonce\"=dword:00000000\r\n\"NotifyDays\"=" + days + "\r\n" +
                "\"wspsah\"=" + dword(wspsah) + "\r\n\"NoNotifyNoPsw\"=" + dword(noNotifyNoPsw) +
                "\r\n\"DelayShowNotify\"=" + dword(delayShowNotify) + "\r\n\"DBFileName\"=\"" + db +
                "\"\r\n" + (passwordKept ? std::string("\"wsp\"=\"") + kPassword + "\"\r\n" : ""),
            0600);
    }

    pid_t Start(const std::vector<std::string>& args) {
        const auto started = platform::Launch(NOTIFIER_BIN, args);
        EXPECT_TRUE(started);
        if (!started) return -1;
        children.push_back(started->pid);
        return started->pid;
    }
    // Starts the resident program and waits until it listens.
    void StartResident(const char* today) {
        Start({"--today", today});
        ASSERT_TRUE(WaitFor([] { return platform::FindWindowClass("TRLKNotifyF"); }, 10000));
    }
    bool WaitForShown(std::size_t count, int ms = 15000) {
        return WaitFor([&] { return server.shown.size() >= count; }, ms);
    }
    test::CommandOutcome Tessaly(const std::string& args, const std::string& input = "") {
        return test::RunCommand(TESSALY_BIN, args, input);
    }

    Sandbox box;
    std::unique_ptr<test::KeyringDaemon> keyring;
    TestServer server;
    std::vector<pid_t> children;
};

TEST_F(NotifierOnBus, TheNotificationTellsWhoWhenAndHowOld) {
    const struct {
        const char* what;
        const char* today;
        int days;
        bool wspsah;
        const char* summary;
        const char* body;
    } cases[] = {
        {"Gregorian today", "2026-03-10", 0, false, "张三今天过生日",
         "张三：今天，2026年3月10日，36岁生日。备注：老同学"},
        {"lunar leap month in 3 days", "2025-08-08", 3, false, "李四3天后过生日",
         "李四：3天后，农历闰六月十八（2025年8月11日），38岁生日。"},
        {"29 February in a common year", "2026-02-26", 5, false, "王五2天后过生日",
         "王五：2天后，2026年2月28日，38岁生日。"},
        {"a whole year", "2026-03-11", 365, false, "5个生日快到了",
         "李四：142天后，农历六月十八（2026年7月31日），39岁生日。\n"
         "钱七：142天后，农历六月十八（2026年7月31日），36岁生日。\n"
         "赵六：183天后，农历七月廿九（2026年9月10日），25岁生日。\n"
         "王五：354天后，2027年2月28日，39岁生日。\n"
         "张三：364天后，2027年3月10日，37岁生日。备注：老同学"},
        {"password protection: the number only", "2026-03-10", 0, true, "有1个生日快到了",
         "请打开生日提醒窗口，输入密码后查看详情。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The protected case also closes by itself: its notification goes after 30 seconds.
        Prepare(c.days, c.wspsah, false, c.wspsah);
        server.shown.clear();
        StartResident(c.today);
        ASSERT_TRUE(WaitForShown(1));
        EXPECT_EQ(server.shown[0].summary.toStdString(), c.summary);
        EXPECT_EQ(server.shown[0].body.toStdString(), c.body);
        EXPECT_EQ(server.shown[0].app.toStdString(), "生日提醒");
        // No tray here (offscreen, no StatusNotifierItem host on the bus): the notification
        // also offers the tray menu's "打开生日管理".
        EXPECT_EQ(server.shown[0].actions,
                  (QStringList{"default", "查看详情", "manager", "打开生日管理"}));
        EXPECT_EQ(server.shown[0].timeout, c.wspsah ? 30000 : -1);
        StopChildren();
        std::filesystem::remove(box.dataHome() + "/BirthNty.Dat");
    }
}

TEST_F(NotifierOnBus, NothingToShowOrProtectedWithoutReminders) {
    const struct {
        const char* what;
        int days;
        bool wspsah, noNotifyNoPsw;
    } cases[] = {
        {"nobody within NotifyDays 0", 0, false, false},
        {"password protection without reminders", 365, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.days, c.wspsah, c.noNotifyNoPsw);
        StartResident("2026-03-11");
        // Even the check the user asks for shows no notification.
        EXPECT_EQ(test::RunCommand(NOTIFIER_BIN, "msg").exitCode, 0);
        EXPECT_FALSE(WaitForShown(1, 3000));
        StopChildren();
        std::filesystem::remove(box.dataHome() + "/BirthNty.Dat");
    }
}

// A protected file whose password is kept nowhere: the user learns that the reminders need it,
// once, with an action that asks for it, instead of seeing nothing at all.
TEST_F(NotifierOnBus, AMissingPasswordIsAskedFor) {
    Prepare(0, false, false, false, false);
    StartResident("2026-03-10");
    ASSERT_TRUE(WaitForShown(1));
    EXPECT_EQ(server.shown[0].summary.toStdString(), "生日提醒需要数据库密码");
    EXPECT_EQ(server.shown[0].actions,
              (QStringList{"default", "输入密码", "manager", "打开生日管理"}));
    EXPECT_EQ(server.shown[0].body.indexOf(QStringLiteral("张三")), -1);
}

TEST_F(NotifierOnBus, MsgChecksAtOnceAndASecondStartEnds) {
    Prepare(0);
    StartResident("2026-03-10");
    ASSERT_TRUE(WaitForShown(1));

    // The automatic checks show a person once a day; the user's "msg" shows them again, in
    // place of the first notification.
    const pid_t second = Start({"msg"});
    EXPECT_EQ(ExitCode(second), 0);
    ASSERT_TRUE(WaitForShown(2));
    EXPECT_EQ(server.shown[1].summary, server.shown[0].summary);
    EXPECT_NE(server.shown[1].replaces, 0u);

    const pid_t third = Start({});
    EXPECT_EQ(ExitCode(third), 0);
    EXPECT_FALSE(WaitForShown(3, 2000));
}

TEST_F(NotifierOnBus, WithoutATrayTheNotificationOpensTheManager) {
    Prepare(0);
    StartResident("2026-03-10");
    ASSERT_TRUE(WaitForShown(1));
    ASSERT_TRUE(server.shown[0].actions.contains("manager"));

    // A server's answer for another notification is not ours.
    const auto invoke = [](uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << QString("manager");
        return QDBusConnection::sessionBus().send(signal);
    };
    ASSERT_TRUE(invoke(99));
    EXPECT_FALSE(WaitFor([] { return platform::FindWindowClass("TMainF"); }, 2000));

    ASSERT_TRUE(invoke(1));
    ASSERT_TRUE(WaitFor([] { return platform::FindWindowClass("TMainF"); }, 20000))
        << "the manager did not start";
    // Not our child: the notifier started it detached. It asks for the database's password, so
    // it is ended rather than closed.
    const pid_t manager = OwnerOf("TMainF");
    ASSERT_GT(manager, 0);
    kill(manager, SIGKILL);
}

TEST_F(NotifierOnBus, ReadsTheFileAfterCompactionAndANewPassword) {
    Prepare(0);
    StartResident("2026-03-10");
    ASSERT_TRUE(WaitForShown(1));

    // The file is not held open between checks: compaction and re-keying go ahead.
    test::CommandOutcome r = Tessaly("compact");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = Tessaly("passwd", "另一个密码\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;

    EXPECT_EQ(test::RunCommand(NOTIFIER_BIN, "msg").exitCode, 0);
    ASSERT_TRUE(WaitForShown(2));
    EXPECT_EQ(server.shown[1].summary.toStdString(), "张三今天过生日");
}

TEST_F(NotifierOnBus, TheKeeperDaemonStartsItOnceAndItOutlivesTheDaemon) {
    Prepare(0);
    const auto daemon = platform::Launch(DAEMON_BIN, {});
    ASSERT_TRUE(daemon);
    children.push_back(daemon->pid);
    ASSERT_TRUE(WaitFor([] { return platform::FindWindowClass("TRLKNotifyF"); }, 15000));
    const pid_t notifier = OwnerOf("TRLKNotifyF");
    ASSERT_GT(notifier, 0);

    // Ended by the broadcast, the daemon leaves the notifier running.
    EXPECT_EQ(Tessaly("post RLKNotify").exitCode, 0);
    EXPECT_EQ(ExitCode(daemon->pid), 0);
    children.clear();
    EXPECT_TRUE(platform::FindWindowClass("TRLKNotifyF"));

    // A new daemon finds the notifier's port and starts no second one.
    const auto again = platform::Launch(DAEMON_BIN, {});
    ASSERT_TRUE(again);
    children.push_back(again->pid);
    ASSERT_TRUE(WaitFor([] { return platform::FindWindowClass("rolarkdm"); }, 5000));
    QThread::msleep(500);
    const std::string childrenOfDaemon =
        test::ReadFile("/proc/" + std::to_string(again->pid) + "/task/" +
                       std::to_string(again->pid) + "/children");
    EXPECT_EQ(childrenOfDaemon, "");
    EXPECT_EQ(OwnerOf("TRLKNotifyF"), notifier);
    kill(notifier, SIGTERM);
}

} // namespace

int main(int argc, char** argv) {
    tessaly::test::RunOnPrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "notifier_bus_test.moc"
