/*
 * Shows the duplicate-name question during an import, with summaries of the stored and the
 * incoming record. Five buttons each record their answer and accept the dialog. AskReplaceRecord
 * runs the dialog modally and returns the pressed button together with the "apply to all" check
 * box. Closing the window any other way leaves the answer at skip.
 */
#include "ReplaceRecordF.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PersonRecord.h"
#include "QtUserDialogs.h"
#include "RecordSummary.h"
#include "guisupport/QtText.h"

namespace tessaly {

TReplaceRecordF::TReplaceRecordF(const store::TPersonInfoRecord& stored,
                                 const store::TPersonInfoRecord& incoming, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ReplaceRecordF");
    setWindowTitle(QStringLiteral("替换记录"));
    auto* layout = new QVBoxLayout(this);
    // With a fixed-size constraint the dialog takes the size its contents ask for, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1 =
        new QLabel(qs(stored.FName) + QStringLiteral("的记录已经存在，需要替换当前记录吗？"), this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    // The summaries pass through ScreenText, which turns the "\r\n" before the memo into a line
    // break and shortens overlong runs, so the labels stay within the screen.
    Label2 = new QLabel(ScreenText("原记录：" + RecordSummaryText(stored)), this);
    Label2->setObjectName("Label2");
    Label6 = new QLabel(ScreenText("替换为：" + RecordSummaryText(incoming)), this);
    Label6->setObjectName("Label6");
    for (QLabel* label : {Label2, Label6}) {
        label->setWordWrap(true);
        // Plain-text format makes names and memos that contain markup show literally instead of
        // being rendered as rich text. Label1 gets the same setting below.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(520);
    }
    Label1->setTextFormat(Qt::PlainText);
    CheckBox1 = new QCheckBox(QStringLiteral("以后遇到这种情况也这样处理"), this);
    CheckBox1->setObjectName("CheckBox1");
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    layout->addWidget(Label1);
    layout->addSpacing(6);
    layout->addWidget(Label2);
    layout->addWidget(Label6);
    layout->addWidget(CheckBox1);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addWidget(AddButton("Button5", QStringLiteral("添加"), raAdd));
    buttons->addWidget(AddButton("Button3", QStringLiteral("替换"), raReplace));
    QPushButton* skip = AddButton("Button2", QStringLiteral("忽略此记录"), raSkip);
    buttons->addWidget(skip);
    buttons->addWidget(AddButton("Button4", QStringLiteral("替换并追加描述"), raReplaceAppendNote));
    buttons->addWidget(AddButton("Button1", QStringLiteral("取消导入"), raCancelImport));
    // Enter answers the button that has the focus (moved there with Tab); with the focus
    // elsewhere (the check box) it answers skip.
    skip->setDefault(true);
    skip->setFocus();
}

QPushButton* TReplaceRecordF::AddButton(const char* name, const QString& caption,
                                        TReplaceAction answer) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // A focused button takes Enter itself.
    button->setAutoDefault(true);
    // Each button captures its own answer and stores it before accept(), so exec returns with
    // answer_ already set.
    connect(button, &QPushButton::clicked, this, [this, answer] {
        answer_ = answer;
        accept();
    });
    return button;
}

bool TReplaceRecordF::ApplyToAll() const {
    return CheckBox1->isChecked();
}

TReplaceAction AskReplaceRecord(QWidget* parent, const store::TPersonInfoRecord& stored,
                                const store::TPersonInfoRecord& incoming, bool& applyToAll) {
    TReplaceRecordF dialog(stored, incoming, parent);
    dialog.exec();
    // The check box is read even when no button was pressed, so applyToAll can come back true
    // alongside the default skip.
    applyToAll = dialog.ApplyToAll();
    return dialog.Answer();
}

} // namespace tessaly
