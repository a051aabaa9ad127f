/*
 * Drives a cancellable progress dialog for long work that runs on the main thread. The first call
 * to Report makes the dialog hidden and scaled to kSteps. Later calls are throttled to one pump
 * per kPumpIntervalMs: each pump sets the value, shows the dialog once kShowAfterMs have passed
 * since that first report, and runs processEvents. AsideWhileAsking wraps the caller's dialogs and
 * hides the progress dialog before each question, so the window-modal box never covers a question
 * the work asks.
 */
#include "ProgressPump.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <limits>

#include "UserDialogs.h"

namespace tessaly {

namespace {

// The dialog's range is 0..1000 whatever the total, so a 64-bit total never has to fit in the
// dialog's int range; 3 of 7 done shows as 3 * 1000 / 7 = 428.
constexpr int kSteps = 1000;

} // namespace

// Forwards every question to the real dialogs, with the progress dialog put away first.
class ProgressPump::AsideWhileAsking : public UserDialogs {
public:
    AsideWhileAsking(ProgressPump& pump, UserDialogs& dialogs) : pump_(pump), dialogs_(dialogs) {}

    void ShowInformation(const std::string& text) override {
        pump_.PutAway();
        dialogs_.ShowInformation(text);
    }
    void ShowMessage(const std::string& text, const std::optional<std::string>& caption) override {
        pump_.PutAway();
        dialogs_.ShowMessage(text, caption);
    }
    DialogButton Confirm(const std::string& text,
                         const std::vector<DialogButton>& buttons) override {
        pump_.PutAway();
        return dialogs_.Confirm(text, buttons);
    }
    std::optional<std::string> AskPassword(const std::string& label) override {
        pump_.PutAway();
        return dialogs_.AskPassword(label);
    }
    std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override {
        pump_.PutAway();
        return dialogs_.ChooseFile(request);
    }
    TReplaceAction AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                    const store::TPersonInfoRecord& incoming,
                                    bool& applyToAll) override {
        pump_.PutAway();
        return dialogs_.AskReplaceRecord(stored, incoming, applyToAll);
    }

private:
    ProgressPump& pump_;
    UserDialogs& dialogs_;
};

ProgressPump::ProgressPump(QWidget* parent, const QString& label, UserDialogs& dialogs)
    : parent_(parent), label_(label), dialogs_(std::make_unique<AsideWhileAsking>(*this, dialogs)) {
    // Starting here means a first report that comes within 20 ms of construction makes the dialog
    // but does not pump.
    sincePump_.start();
}

ProgressPump::~ProgressPump() = default;

UserDialogs& ProgressPump::Dialogs() {
    return *dialogs_;
}

void ProgressPump::PutAway() {
    // Before the first report there is no dialog yet, so putting it away does nothing.
    if (dialog_) dialog_->hide();
}

bool ProgressPump::Report(std::uint64_t done, std::uint64_t total) {
    if (!dialog_) {
        dialog_ =
            std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0, kSteps, parent_);
        dialog_->setObjectName("ProgressDialog");
        dialog_->setWindowTitle(QStringLiteral("请稍候"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        // Only Report shows the dialog. Its own timer (started when it is made) would show it
        // from inside the event loop of a question the work is asking.
        dialog_->reset();
        dialog_->setMinimumDuration(std::numeric_limits<int>::max());
        sinceStart_.start();
    }
    // A total of 0 means the size is unknown: such a report is never taken as the end, and it
    // keeps the bar at step 0.
    if (total != 0 && done >= total) {
        PutAway(); // the work is done; what follows is its closing message
        return !dialog_->wasCanceled();
    }
    if (sincePump_.elapsed() < kPumpIntervalMs) return !dialog_->wasCanceled();
    sincePump_.restart();
    const std::uint64_t step =
        total == 0 ? 0 : std::min<std::uint64_t>(done, total) * kSteps / total;
    dialog_->setValue(static_cast<int>(step));
    // A cancelled dialog is never shown again, and the 400 ms count from the first report spans
    // the time of any question asked meanwhile.
    if (!dialog_->isVisible() && !dialog_->wasCanceled() && sinceStart_.elapsed() >= kShowAfterMs)
        dialog_->show();
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

} // namespace tessaly
