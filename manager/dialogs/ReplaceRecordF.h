// TReplaceRecordF: the import's question for a person whose name is stored with other data. It
// shows both records and takes one of five answers; it changes nothing itself.
#pragma once

#include <QDialog>

#include "UserDialogs.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tessaly {

class TReplaceRecordF : public QDialog {
    Q_OBJECT
public:
    TReplaceRecordF(const store::TPersonInfoRecord& stored,
                    const store::TPersonInfoRecord& incoming, QWidget* parent = nullptr);

    // The button pressed; skip when the window was closed otherwise (close box, Escape).
    TReplaceAction Answer() const { return answer_; }
    // "以后遇到这种情况也这样处理" is checked.
    bool ApplyToAll() const;

private:
    QPushButton* AddButton(const char* name, const QString& caption, TReplaceAction answer);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QCheckBox* CheckBox1;
    TReplaceAction answer_ = raSkip;
};

// Shows the question modally and returns the answer; `applyToAll` receives the check box.
TReplaceAction AskReplaceRecord(QWidget* parent, const store::TPersonInfoRecord& stored,
                                const store::TPersonInfoRecord& incoming, bool& applyToAll);

} // namespace tessaly
