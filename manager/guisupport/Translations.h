// Qt's own Chinese texts, so that standard buttons read 确定, 取消, 是, 否 and the file dialog
// 文件夹; the few that the installed catalogue lacks come from a small table of ours.
#pragma once

class QApplication;

namespace tessaly {

void LoadChineseTranslations(QApplication& app);

} // namespace tessaly
