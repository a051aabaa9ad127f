// UserDialogs on Qt: message boxes, the password prompt and file dialogs, all modal.
#pragma once

#include <QString>

#include "UserDialogs.h"

class QWidget;

namespace tessaly {

// Callable from any thread: a call from another thread (long work running in the background)
// shows its box on the GUI thread and waits for the answer.
class QtUserDialogs : public UserDialogs {
public:
    // Boxes belong to the modal dialog that is open, else to `parent` when given (it may change
    // later through setParent); they stand over their owner and are centred on it.
    explicit QtUserDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void ShowInformation(const std::string& text) override;
    void ShowMessage(const std::string& text,
                     const std::optional<std::string>& caption = std::nullopt) override;
    DialogButton Confirm(const std::string& text,
                         const std::vector<DialogButton>& buttons) override;
    std::optional<std::string> AskPassword(const std::string& label) override;
    std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override;
    TReplaceAction AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                    const store::TPersonInfoRecord& incoming,
                                    bool& applyToAll) override;

private:
    QWidget* Owner() const;
    void ShowInformationHere(const std::string& text);
    void ShowMessageHere(const std::string& text, const std::optional<std::string>& caption);
    DialogButton ConfirmHere(const std::string& text, const std::vector<DialogButton>& buttons);
    std::optional<std::string> AskPasswordHere(const std::string& label);
    std::optional<FileChoice> ChooseFileHere(const FileDialogRequest& request);

    QWidget* parent_;
};

// Message text for the screen: a "\r" on its own or in "\r\n" is a line break. A run of more
// than 64 characters that cannot wrap (a long path) and a line of more than 400 characters are
// shortened in the middle with "…", so that the box stays within the screen.
QString ScreenText(const std::string& text);

// "描述|*.a;*.b|描述|*" as Qt name filters ("描述 (*.a *.b)").
QStringList NameFilters(const std::string& filter);

} // namespace tessaly
