/*
 * Checks that MayRunManager allows a start only when the named-mutex guard was just created: an
 * existing guard stops the start without any dialog, and a failed guard stops it with exactly one
 * message, captioned with the application title, that explains why.
 */
#include "ApplicationTitle.h"
#include "ScriptedDialogs.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using Outcome = platform::NamedMutex::Outcome;

TEST(SingleInstance, NeverTwoManagers) {
    const struct {
        const char* name;
        Outcome guard;
        bool runs;
        bool told;
    } cases[] = {
        {"the first manager", Outcome::Created, true, false},
        {"a manager runs already", Outcome::AlreadyExists, false, false},
        {"the guard could not be taken safely", Outcome::Failed, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs ui;
        EXPECT_EQ(MayRunManager(c.guard, ui), c.runs);
        // ASSERT rather than EXPECT, so Log()[0] is never read when no dialog was recorded.
        ASSERT_EQ(ui.Log().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(ui.Log()[0].text,
                      "无法确认Tessaly2012是否已经在运行：存放运行标记的文件夹不安全"
                      "（不属于当前用户、是符号链接或其他用户可以访问）或无法创建。\r"
                      "为避免同时运行两个程序，本次启动已取消。");
            EXPECT_EQ(ui.Log()[0].caption, ApplicationTitle);
        }
    }
}

} // namespace
} // namespace tessaly
