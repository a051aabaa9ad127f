// The front end's UserDialogs: messages go to standard error, nothing is asked. A password prompt
// or a file choice is answered with Cancel and remembered, so the command can say why the
// database did not open.
#pragma once

#include "UserDialogs.h"

namespace tessaly::cli {

class CliDialogs : public UserDialogs {
public:
    bool passwordAsked = false;

    void ShowInformation(const std::string& text) override;
    void ShowMessage(const std::string& text,
                     const std::optional<std::string>& caption = std::nullopt) override;
    DialogButton Confirm(const std::string& text,
                         const std::vector<DialogButton>& buttons) override;
    std::optional<std::string> AskPassword(const std::string& label) override;
    std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override;
};

} // namespace tessaly::cli
