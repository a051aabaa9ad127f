/*
 * Keeps the calendar feed file in step with the records. Each change notice restarts a single-shot
 * quiet timer, and when the timer fires the feed is written on a thread of its own. A change that
 * arrives during a write sets staleAgain_, which rearms the timer once WriteEnded runs. Finish
 * unhooks the notices, waits for a running write, and writes once more on the calling thread if
 * changes are still pending.
 */
#include "FeedRewriter.h"

#include "CalendarExport.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"

#include <QThread>

namespace tessaly {

FeedRewriter::FeedRewriter(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
                           int quietMs, QObject* parent)
    : QObject(parent), settings_(settings), dm_(dm), dialogs_(dialogs) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    connect(&quiet_, &QTimer::timeout, this, &FeedRewriter::StartWrite);
    interchange::KeepCalendarFeed(dm_, [this] { MarkStale(); });
}

FeedRewriter::~FeedRewriter() {
    Finish();
}

void FeedRewriter::Finish() {
    // Finish may run both explicitly and from the destructor, and only the first call acts.
    if (finished_) return;
    finished_ = true;
    // An empty callback stops further change notices from reaching MarkStale.
    interchange::KeepCalendarFeed(dm_, [] {});
    bool pending = quiet_.isActive();
    quiet_.stop();
    if (writer_) {
        // The writer replaces the file only when it is complete, so waiting here is only about
        // not losing the changes it carries.
        writer_->wait();
        delete writer_;
        writer_ = nullptr;
        pending = pending || staleAgain_;
        if (failure_) dialogs_.ShowInformation(*failure_);
    }
    if (!pending) return;
    if (const auto job = interchange::FeedJobOf(settings_))
        if (const auto failure = interchange::WriteCalendarFeed(*job))
            dialogs_.ShowInformation(*failure);
}

void FeedRewriter::MarkStale() {
    if (writer_)
        staleAgain_ = true;
    else
        quiet_.start();
}

void FeedRewriter::StartWrite() {
    const auto job = interchange::FeedJobOf(settings_);
    // Without a feed job nothing is written, and the timer is not rearmed.
    if (!job) return;
    failure_.reset();
    writer_ =
        QThread::create([this, job = *job] { failure_ = interchange::WriteCalendarFeed(job); });
    writer_->setObjectName("FeedWriter");
    writer_->setParent(this);
    connect(writer_, &QThread::finished, this, &FeedRewriter::WriteEnded);
    writer_->start();
}

void FeedRewriter::WriteEnded() {
    if (!writer_) return; // Finish already waited for it
    writer_->wait();
    delete writer_;
    writer_ = nullptr;
    // failure_ is set by the writer thread and is read only after wait() has returned.
    const std::optional<std::string> failure = std::move(failure_);
    failure_.reset();
    if (failure) dialogs_.ShowInformation(*failure);
    if (staleAgain_) {
        staleAgain_ = false;
        quiet_.start();
    }
    emit Written(!failure);
}

} // namespace tessaly
