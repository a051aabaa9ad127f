#include "QtUserDialogs.h"
#include "guisupport/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <type_traits>

#include "ApplicationTitle.h"
#include "PasswordDlg.h"
#include "ReplaceRecordF.h"

namespace tessaly {

namespace {

QMessageBox::StandardButton toQt(DialogButton b) {
    switch (b) {
    case DialogButton::Ok:
        return QMessageBox::Ok;
    case DialogButton::Cancel:
        return QMessageBox::Cancel;
    case DialogButton::Yes:
        return QMessageBox::Yes;
    case DialogButton::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Runs `ask` on the GUI thread, waiting there for its answer when called from another thread.
template <typename F> auto OnGuiThread(F ask) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return ask();
    using Answer = decltype(ask());
    if constexpr (std::is_void_v<Answer>) {
        QMetaObject::invokeMethod(app, ask, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Answer> answer;
        QMetaObject::invokeMethod(
            app, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
        return std::move(*answer);
    }
}

} // namespace

namespace {

// Longer runs that cannot wrap, and longer lines, are shortened in the middle: a message naming a
// very long path (a database file thousands of characters deep) still fits on the screen, and
// both ends of the path, which tell most about it, stay readable.
constexpr qsizetype kLongestRun = 64;
constexpr qsizetype kLongestLine = 400;

// Chinese text wraps between any two characters; whitespace is a break as well.
bool Wraps(QChar c) {
    const char16_t u = c.unicode();
    return c.isSpace() || c.script() == QChar::Script_Han || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

QString ElideMiddle(const QString& s, qsizetype keep) {
    if (s.size() <= keep) return s;
    qsizetype head = keep / 2, tail = keep - head - 1;
    // a surrogate pair is never cut in two
    if (s[head - 1].isHighSurrogate()) --head;
    if (s[s.size() - tail].isLowSurrogate()) --tail;
    return s.left(head) + QChar(0x2026) + s.right(tail);
}

QString ElideLine(const QString& line) {
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype end = i;
        while (end < line.size() && !Wraps(line[end]))
            ++end;
        if (end == i) {
            out += line[i++];
            continue;
        }
        out += ElideMiddle(line.mid(i, end - i), kLongestRun);
        i = end;
    }
    return ElideMiddle(out, kLongestLine);
}

} // namespace

QString ScreenText(const std::string& text) {
    QString s = qs(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    QStringList lines = s.split(QChar('\n'));
    for (QString& line : lines)
        line = ElideLine(line);
    return lines.join(QChar('\n'));
}

QStringList NameFilters(const std::string& filter) {
    QStringList result;
    const QStringList parts = qs(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result;
}

void QtUserDialogs::ShowInformation(const std::string& text) {
    OnGuiThread([&] { ShowInformationHere(text); });
}

void QtUserDialogs::ShowMessage(const std::string& text,
                                const std::optional<std::string>& caption) {
    OnGuiThread([&] { ShowMessageHere(text, caption); });
}

DialogButton QtUserDialogs::Confirm(const std::string& text,
                                    const std::vector<DialogButton>& buttons) {
    return OnGuiThread([&] { return ConfirmHere(text, buttons); });
}

std::optional<std::string> QtUserDialogs::AskPassword(const std::string& label) {
    return OnGuiThread([&] { return AskPasswordHere(label); });
}

std::optional<FileChoice> QtUserDialogs::ChooseFile(const FileDialogRequest& request) {
    return OnGuiThread([&] { return ChooseFileHere(request); });
}

QWidget* QtUserDialogs::Owner() const {
    // A modal dialog that asks (the new-birthday dialog checking its input) owns the box, so the
    // window manager keeps the box above it; a box owned by a window below the modal dialog
    // would open behind it, and the modal dialog takes no input while the box waits.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : parent_;
}

void QtUserDialogs::ShowInformationHere(const std::string& text) {
    QMessageBox box(QMessageBox::Information, qs(ApplicationTitle), ScreenText(text),
                    QMessageBox::Ok, Owner());
    box.exec();
}

void QtUserDialogs::ShowMessageHere(const std::string& text,
                                    const std::optional<std::string>& caption) {
    QMessageBox box(QMessageBox::NoIcon, qs(caption.value_or(ApplicationTitle)), ScreenText(text),
                    QMessageBox::Ok, Owner());
    box.exec();
}

DialogButton QtUserDialogs::ConfirmHere(const std::string& text,
                                        const std::vector<DialogButton>& buttons) {
    QMessageBox box(QMessageBox::Question, qs(ApplicationTitle), ScreenText(text),
                    QMessageBox::NoButton, Owner());
    bool hasCancel = false;
    for (const DialogButton b : buttons) {
        box.addButton(toQt(b));
        hasCancel = hasCancel || b == DialogButton::Cancel;
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const DialogButton b : buttons)
        if (toQt(b) == pressed) return b;
    return hasCancel ? DialogButton::Cancel : DialogButton::No;
}

std::optional<std::string> QtUserDialogs::AskPasswordHere(const std::string& label) {
    TPasswordDlg dialog(Owner());
    dialog.Label1->setText(qs(label));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::string typed = accepted ? dialog.Password->text().toStdString() : std::string();
    // The typed password stays in the edit no longer than needed.
    dialog.Password->clear();
    if (!accepted) return std::nullopt;
    return typed;
}

std::optional<FileChoice> QtUserDialogs::ChooseFileHere(const FileDialogRequest& request) {
    QFileDialog dialog(Owner(), qs(request.title));
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(
        save ? QFileDialog::AnyFile
             : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (save && !request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.initialDir.empty()) dialog.setDirectory(qs(request.initialDir));
    if (!request.initialName.empty()) dialog.selectFile(qs(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    return FileChoice{dialog.selectedFiles().first().toStdString(),
                      index < 0 ? 1 : static_cast<int>(index) + 1};
}

TReplaceAction QtUserDialogs::AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                               const store::TPersonInfoRecord& incoming,
                                               bool& applyToAll) {
    return tessaly::AskReplaceRecord(Owner(), stored, incoming, applyToAll);
}

} // namespace tessaly
