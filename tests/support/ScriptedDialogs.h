// A UserDialogs for tests: answers come from a queue filled by the test, and every dialog shown is
// recorded with its exact text, so a test checks the messages word for word without a display.
//
//   ScriptedDialogs ui;
//   ui.Answer(DialogButton::No);            // the next Confirm returns No
//   ui.AnswerPassword("secret");            // the next AskPassword returns "secret"
//   ui.AnswerFile(std::nullopt);            // the next ChooseFile is cancelled
//   ui.AnswerReplace(raReplace, true);      // the next duplicate question: replace, for all
//   ... run the code ...
//   EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"...", "..."}));
//
// A dialog that needs an answer when the queue holds none (or holds an answer of another kind)
// throws UnexpectedDialog, which fails the test with the dialog's text.
#pragma once

#include "UserDialogs.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tessaly {

struct RecordedDialog {
    enum class Kind { Information, Message, Confirm, Password, File, Replace };
    Kind kind;
    // message text, password label, file dialog title, or the duplicate question's first line
    std::string text;
    std::optional<std::string> caption;       // Message only
    std::vector<DialogButton> buttons;        // Confirm only
    std::optional<FileDialogRequest> request; // File only
};

class UnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedDialogs : public UserDialogs {
public:
    // Queue answers, consumed in order by the dialogs that need one.
    ScriptedDialogs& Answer(DialogButton button);
    ScriptedDialogs& AnswerPassword(std::optional<std::string> password);
    ScriptedDialogs& AnswerFile(std::optional<FileChoice> choice);
    ScriptedDialogs& AnswerFile(const std::string& path, int filterIndex = 1);
    ScriptedDialogs& AnswerReplace(TReplaceAction action, bool applyToAll = false);

    // Every dialog shown, in order.
    const std::vector<RecordedDialog>& Log() const { return log_; }
    // The texts of every dialog shown, in order.
    std::vector<std::string> Texts() const;
    // Answers queued but not used.
    std::size_t PendingAnswers() const { return answers_.size(); }
    void Clear();

    void ShowInformation(const std::string& text) override;
    void ShowMessage(const std::string& text,
                     const std::optional<std::string>& caption = std::nullopt) override;
    DialogButton Confirm(const std::string& text,
                         const std::vector<DialogButton>& buttons = {DialogButton::Yes,
                                                                     DialogButton::No}) override;
    std::optional<std::string> AskPassword(const std::string& label) override;
    std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override;
    TReplaceAction AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                    const store::TPersonInfoRecord& incoming,
                                    bool& applyToAll) override;

private:
    struct ReplaceAnswer {
        TReplaceAction action;
        bool applyToAll;
    };
    using Answered = std::variant<DialogButton, std::optional<std::string>,
                                  std::optional<FileChoice>, ReplaceAnswer>;
    template <typename T> T Take(const std::string& what);

    std::deque<Answered> answers_;
    std::vector<RecordedDialog> log_;
};

} // namespace tessaly
