/*
 * Implements UserDialogs for the command line by writing every message to standard error and
 * declining every question. Confirm picks Cancel when it is offered and No otherwise, and
 * AskPassword records that it was called before it returns nothing.
 */
#include "cli_dialogs.h"

#include <algorithm>
#include <iostream>

namespace tessaly::cli {

namespace {

// The core marks line breaks with '\r', so they become newlines here and each line of a message
// prints on its own terminal line.
void Print(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::cerr << "tessaly: " << text << '\n';
}

} // namespace

void CliDialogs::ShowInformation(const std::string& text) {
    Print(text);
}

void CliDialogs::ShowMessage(const std::string& text, const std::optional<std::string>&) {
    Print(text);
}

DialogButton CliDialogs::Confirm(const std::string& text,
                                 const std::vector<DialogButton>& buttons) {
    Print(text);
    const bool canCancel =
        std::find(buttons.begin(), buttons.end(), DialogButton::Cancel) != buttons.end();
    return canCancel ? DialogButton::Cancel : DialogButton::No;
}

std::optional<std::string> CliDialogs::AskPassword(const std::string&) {
    passwordAsked = true;
    return std::nullopt;
}

std::optional<FileChoice> CliDialogs::ChooseFile(const FileDialogRequest&) {
    return std::nullopt;
}

} // namespace tessaly::cli
