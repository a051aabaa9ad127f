// main() of the GoogleTest programs that need a QApplication: offscreen unless told otherwise,
// since listing the tests runs this too and no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

#include "guisupport/Translations.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessaly::LoadChineseTranslations(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
