// WendelNtyP: the reminder program. One runs per user, as the owner of the window class
// "TRLKNotifyF"; a second start hands "msg" to it (check at once) or just ends.
#include "Notifier.h"
#include "guisupport/GuiFont.h"
#include "guisupport/Translations.h"
#include "lunacore.h"
#include "platform/MessagePort.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaly;

using tessaly::notifier::Notifier;

namespace {

// A day given as YYYY-MM-DD as a day number; 0 when it is no date.
std::int64_t DayOf(const char* text) {
    int y = 0, m = 0, d = 0;
    char rest = 0;
    if (std::sscanf(text, "%d-%d-%d%c", &y, &m, &d, &rest) != 3 || !GDateIsValid(y, m, d)) return 0;
    return EncodeDate(y, m, d);
}

} // namespace

int main(int argc, char** argv) {
    bool msg = false;
    std::int64_t fixedToday = 0; // --today YYYY-MM-DD: check as if it were that day
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "msg") == 0) msg = true;
        if (std::strcmp(argv[i], "--today") == 0 && i + 1 < argc) {
            fixedToday = DayOf(argv[++i]);
            if (fixedToday == 0) {
                std::fprintf(stderr, "WendelNtyP: --today 需要一个日期 YYYY-MM-DD\n");
                return 2;
            }
        }
    }

    std::unique_ptr<platform::MessagePort> port;
    switch (platform::MessagePort::Create("TRLKNotifyF", port)) {
    case platform::MessagePort::Outcome::Created:
        break;
    case platform::MessagePort::Outcome::ClassTaken:
        if (msg) platform::PostToClass("TRLKNotifyF", "msg");
        return 0;
    case platform::MessagePort::Outcome::Failed:
        std::fprintf(stderr, "WendelNtyP: the runtime folder is unsafe or cannot be made\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("WendelNtyP");
    QApplication::setDesktopFileName("tessaly");
    LoadChineseTranslations(app);
    QApplication::setFont(SongFont(15));

    Notifier notifier(std::move(port), fixedToday);
    notifier.Check(msg);
    return QApplication::exec();
}
