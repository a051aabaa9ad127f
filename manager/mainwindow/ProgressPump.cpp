#include "ProgressPump.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace tessaly {

namespace {

constexpr int kSteps = 1000;

} // namespace

ProgressPump::ProgressPump(QWidget* parent, const QString& label) : parent_(parent), label_(label) {
    sincePump_.start();
}

ProgressPump::~ProgressPump() = default;

bool ProgressPump::Report(std::uint64_t done, std::uint64_t total) {
    if (!dialog_) {
        dialog_ =
            std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0, kSteps, parent_);
        dialog_->setObjectName("ProgressDialog");
        dialog_->setWindowTitle(QStringLiteral("请稍候"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(kShowAfterMs);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
    }
    if (sincePump_.elapsed() < kPumpIntervalMs) return !dialog_->wasCanceled();
    sincePump_.restart();
    const std::uint64_t step =
        total == 0 ? 0 : std::min<std::uint64_t>(done, total) * kSteps / total;
    // setValue shows the dialog once kShowAfterMs have passed, and handles events while it is
    // modal; the explicit pump keeps the window painted before that.
    dialog_->setValue(static_cast<int>(step));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

} // namespace tessaly
