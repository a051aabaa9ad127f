#include "Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace tessaly {

namespace {

// Texts that Qt 6 asks for under a context the installed catalogue does not have yet (its
// Chinese file was made for an older layout of the file dialog's classes): the file dialog's
// type column would read "Folder" among Chinese words.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        struct Text {
            const char* context;
            const char* source;
            const char* chinese;
        };
        static constexpr Text kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        if (!context || !sourceText) return {};
        for (const Text& text : kTexts)
            if (std::strcmp(context, text.context) == 0 &&
                std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.chinese);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void LoadChineseTranslations(QApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder))
            QApplication::installTranslator(translator);
        else
            delete translator; // that catalogue is missing; the English texts stay
    }
    QApplication::installTranslator(new MissingQtTexts(&app));
}

} // namespace tessaly
