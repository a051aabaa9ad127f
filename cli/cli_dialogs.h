// The front end's UserDialogs: messages go to standard error, nothing is asked. A password prompt
// or a file choice is answered with Cancel and remembered, so the command can say why the
// database did not open.
#pragma once

#include "UserDialogs.h"

class CliDialogs : public tessaly::UserDialogs {
public:
    bool passwordAsked = false;

    void ShowInformation(const std::string& text) override;
    void ShowMessage(const std::string& text,
                     const std::optional<std::string>& caption = std::nullopt) override;
    tessaly::DialogButton Confirm(const std::string& text,
                                  const std::vector<tessaly::DialogButton>& buttons) override;
    std::optional<std::string> AskPassword(const std::string& label) override;
    std::optional<tessaly::FileChoice> ChooseFile(
        const tessaly::FileDialogRequest& request) override;
};
