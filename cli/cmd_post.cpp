// post: sends a registered message to the window of one class, or to every window class.
#include <string>

#include "cli_output.h"
#include "commands.h"
#include "platform/MessagePort.h"

namespace tessaly::cli {

int runPost(const GlobalOptions&, CommandArgs args) {
    std::string message, target;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--to") {
            if (++i == args.size()) return failWith("--to 需要一个窗口类名");
            target = args[i];
        } else if (args[i].starts_with("--")) {
            return failWith("未知选项: " + args[i]);
        } else if (message.empty()) {
            message = args[i];
        } else {
            return failWith("多余的参数: " + args[i]);
        }
    }
    if (message.empty()) return failWith("缺少消息，" + usageOf("post"));
    if (message.find('\n') != std::string::npos) return failWith("消息不能含换行");
    if (target.empty()) {
        platform::BroadcastMessage(message); // like a broadcast: nobody listening is fine
        return 0;
    }
    if (!platform::PostToClass(target, message))
        return failWith("没有窗口类为 " + target + " 的窗口");
    return 0;
}

} // namespace tessaly::cli
