#include "cli_dialogs.h"

#include <algorithm>
#include <iostream>

namespace {

void Print(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::cerr << "tessaly: " << text << '\n';
}

}  // namespace

void CliDialogs::ShowInformation(const std::string& text) { Print(text); }

void CliDialogs::ShowMessage(const std::string& text, const std::optional<std::string>&) {
    Print(text);
}

tessaly::DialogButton CliDialogs::Confirm(const std::string& text,
                                          const std::vector<tessaly::DialogButton>& buttons) {
    Print(text);
    const bool canCancel = std::find(buttons.begin(), buttons.end(),
                                     tessaly::DialogButton::Cancel) != buttons.end();
    return canCancel ? tessaly::DialogButton::Cancel : tessaly::DialogButton::No;
}

std::optional<std::string> CliDialogs::AskPassword(const std::string&) {
    passwordAsked = true;
    return std::nullopt;
}

std::optional<tessaly::FileChoice> CliDialogs::ChooseFile(const tessaly::FileDialogRequest&) {
    return std::nullopt;
}
