// Qt's own Chinese texts, so that standard buttons read 确定, 取消, 是, 否.
#pragma once

class QApplication;

namespace tessaly {

void LoadChineseTranslations(QApplication& app);

}  // namespace tessaly
