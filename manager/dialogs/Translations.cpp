/*
 * Installs Qt's own Chinese catalogues from Qt's translations folder, so Qt's standard dialog
 * texts appear in Chinese.
 */
#include "Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tessaly {

void LoadChineseTranslations(QApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        // Each translator is parented to app, so an installed one lives as long as the
        // application.
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;  // that catalogue is missing; the English texts stay
    }
}

}  // namespace tessaly
