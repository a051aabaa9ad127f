/*
 * Turns the outcome of taking the manager's named mutex into go or stop; only a newly created
 * mutex lets this start continue.
 */
#include "SingleInstance.h"

#include "ApplicationTitle.h"

namespace tessaly {

bool MayRunManager(platform::NamedMutex::Outcome guard, UserDialogs& dialogs) {
    switch (guard) {
    case platform::NamedMutex::Outcome::Created:
        return true;
    case platform::NamedMutex::Outcome::AlreadyExists:
        return false;
    case platform::NamedMutex::Outcome::Failed:
        break;
    }
    // Only Failed reaches this point; unlike AlreadyExists, this refusal is explained to the user,
    // and the start still ends.
    dialogs.ShowMessage(FormatS("无法确认%s是否已经在运行：存放运行标记的文件夹不安全"
                                "（不属于当前用户、是符号链接或其他用户可以访问）或无法创建。\r"
                                "为避免同时运行两个程序，本次启动已取消。",
                                ApplicationTitle),
                        ApplicationTitle);
    return false;
}

} // namespace tessaly
