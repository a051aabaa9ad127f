/*
 * Test double for UserDialogs. The Answer methods push answers of four kinds onto a first-in
 * first-out queue. Each dialog method first appends a RecordedDialog to the log, and those that
 * need a reply then pop the front answer through Take, which throws UnexpectedDialog when the
 * queue is empty or its front answer is of another kind. ShowInformation and ShowMessage only
 * record. Clear empties both the queue and the log.
 */
#include "ScriptedDialogs.h"

#include "PersonRecord.h"

#include <algorithm>

namespace tessaly {

ScriptedDialogs& ScriptedDialogs::Answer(DialogButton button) {
    answers_.emplace_back(button);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerPassword(std::optional<std::string> password) {
    answers_.emplace_back(std::move(password));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerFile(std::optional<FileChoice> choice) {
    answers_.emplace_back(std::move(choice));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerFile(const std::string& path, int filterIndex) {
    return AnswerFile(FileChoice{path, filterIndex});
}

ScriptedDialogs& ScriptedDialogs::AnswerReplace(TReplaceAction action, bool applyToAll) {
    answers_.emplace_back(ReplaceAnswer{action, applyToAll});
    return *this;
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(log_.size());
    for (const auto& d : log_)
        texts.push_back(d.text);
    return texts;
}

void ScriptedDialogs::Clear() {
    answers_.clear();
    log_.clear();
}

// The optional<string> and optional<FileChoice> alternatives are distinct, so
// AnswerPassword(std::nullopt) does not satisfy a file dialog. On throw, the mismatched answer
// stays at the front.
template <typename T> T ScriptedDialogs::Take(const std::string& what) {
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front()))
        throw UnexpectedDialog("no scripted answer for dialog: " + what);
    // The answer is moved out of the variant before its slot is popped.
    T answer = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::ShowInformation(const std::string& text) {
    log_.push_back({RecordedDialog::Kind::Information, text, std::nullopt, {}, std::nullopt});
}

void ScriptedDialogs::ShowMessage(const std::string& text,
                                  const std::optional<std::string>& caption) {
    log_.push_back({RecordedDialog::Kind::Message, text, caption, {}, std::nullopt});
}

DialogButton ScriptedDialogs::Confirm(const std::string& text,
                                      const std::vector<DialogButton>& buttons) {
    // The dialog is recorded before its answer is taken, so even a dialog that throws appears in
    // Log() and Texts().
    log_.push_back({RecordedDialog::Kind::Confirm, text, std::nullopt, buttons, std::nullopt});
    const auto answer = Take<DialogButton>(text);
    // With the default Yes and No buttons, a queued Cancel throws here instead of being returned.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        throw UnexpectedDialog("scripted answer is not a button of dialog: " + text);
    return answer;
}

std::optional<std::string> ScriptedDialogs::AskPassword(const std::string& label) {
    log_.push_back({RecordedDialog::Kind::Password, label, std::nullopt, {}, std::nullopt});
    return Take<std::optional<std::string>>(label);
}

std::optional<FileChoice> ScriptedDialogs::ChooseFile(const FileDialogRequest& request) {
    log_.push_back({RecordedDialog::Kind::File, request.title, std::nullopt, {}, request});
    // The exception text carries the title and the filter to identify which file dialog found no
    // answer.
    return Take<std::optional<FileChoice>>("file dialog " + request.title + " " + request.filter);
}

TReplaceAction ScriptedDialogs::AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                                 const store::TPersonInfoRecord&,
                                                 bool& applyToAll) {
    // The text is the stored record's FName followed by a fixed question; the incoming record is
    // not used.
    const std::string text = stored.FName + "的记录已经存在，需要替换当前记录吗？";
    log_.push_back({RecordedDialog::Kind::Replace, text, std::nullopt, {}, std::nullopt});
    const auto answer = Take<ReplaceAnswer>(text);
    // The scripted applyToAll flag is handed back through the out-parameter.
    applyToAll = answer.applyToAll;
    return answer.action;
}

} // namespace tessaly
