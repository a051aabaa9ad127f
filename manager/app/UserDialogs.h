// The only way the core talks to the user. The GUI implements it with Qt message boxes and
// dialogs; tests implement it with ScriptedDialogs (tests/support), which answers from a queue
// and records every text word for word. All texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaly {

namespace store {
struct TPersonInfoRecord;
}

// The answer to the duplicate-record question of an import.
enum TReplaceAction : unsigned char {
    raAdd = 0,               // add the incoming record beside the stored one
    raReplace = 1,           // overwrite every stored row of that name
    raCancelImport = 2,      // stop the import; what was imported stays
    raSkip = 3,              // leave the stored row alone
    raReplaceAppendNote = 4, // overwrite, the incoming note appended to the stored one
};

// A standard button of a confirmation. The GUI shows them with the toolkit's (Chinese) captions
// 确定/取消/是/否 and in this order.
enum class DialogButton { Ok, Cancel, Yes, No };

// What a file dialog is asked to do. `filter` uses the "description|pattern|description|pattern"
// form, for example "Tessaly数据库文件|*.dat|所有文件|*.*"; `filterIndex` is 1-based.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;       // empty: the toolkit's default caption
    std::string filter;      // empty: every file
    int filterIndex = 1;     // the filter shown first
    std::string initialName; // proposed file name (may carry a folder)
    std::string initialDir;  // empty: the toolkit's choice
    bool mustExist = false;  // Open: only existing files in existing folders
    // Save: the dialog asks before a file is replaced; false when the caller asks itself (after
    // adding the extension the dialog does not know of).
    bool confirmOverwrite = true;
};

// The user's choice in a file dialog: the full path and the 1-based filter that was selected.
struct FileChoice {
    std::string path;
    int filterIndex = 1;
};

class UserDialogs {
public:
    virtual ~UserDialogs();

    // Information icon and an OK button.
    virtual void ShowInformation(const std::string& text) = 0;

    // Text and an OK button only; `caption` is the window title (none: the toolkit's default,
    // which the GUI makes the application's title).
    virtual void ShowMessage(const std::string& text,
                             const std::optional<std::string>& caption = std::nullopt) = 0;

    // Question icon and the given buttons, in that order; returns the one pressed. Closing the
    // box without a button returns Cancel when it is offered, else No.
    virtual DialogButton Confirm(const std::string& text,
                                 const std::vector<DialogButton>& buttons = {DialogButton::Yes,
                                                                             DialogButton::No}) = 0;

    // The password prompt: `label` above a masked edit, OK and Cancel. The typed text on OK,
    // nothing on Cancel.
    virtual std::optional<std::string> AskPassword(const std::string& label) = 0;

    // A file-open or file-save dialog; nothing when cancelled.
    virtual std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) = 0;

    // The duplicate-record question of an import: a person of the incoming record's name is
    // stored with other data. Returns the answer and sets `applyToAll` from the check box
    // "以后遇到这种情况也这样处理". A front end that cannot show the question answers as the
    // closed dialog does: skip, not for all.
    virtual TReplaceAction AskReplaceRecord(const store::TPersonInfoRecord& stored,
                                            const store::TPersonInfoRecord& incoming,
                                            bool& applyToAll);
};

} // namespace tessaly
