#include "BackgroundStep.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace tessaly {

void RunInBackground(const std::function<void()>& step) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: delivered once the loop runs, even when the step ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // User input goes to nothing else meanwhile: the dialog that asked for the step is disabled.
    loop.exec();
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace tessaly
