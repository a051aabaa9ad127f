// The record panel GroupBox1 beside the birthday list: shows the current row of the list query,
// starts editing it at the first change, and holds the record commands (add, save, delete,
// points, sex analysis, check now) and the questions that protect unsaved changes. The panel is
// not bound to the data: the main window forwards the data module's hooks to it.
#pragma once

#include <QGroupBox>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tessaly {

class TAppSettings;
class UserDialogs;
namespace datectl {
class TQMVDatePicker;
}
namespace store {
class Query;
class TDM1;
struct RecordFormValues;
enum class DataSetState;
} // namespace store

class RecordPanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 281;

    // `owner` holds the actions the panel enables (found by their object names) and parents the
    // dialogs.
    RecordPanel(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs, QWidget* owner);
    // Gives the save button its action once the owner has built its actions.
    void BindActions();

    // The data module's hooks, forwarded by the main window.
    void ShowCurrentRecord(store::Query& query);
    void DataStateChanged();
    void AskSaveBeforeCancel(store::Query& dataSet);

    void NewActionExecute();
    void SaveActionExecute();
    void DelActionExecute();
    void Button1Click();
    void N57Click();
    void CheckActionExecute();
    // The three steps before the window closes; false keeps it open.
    bool FormCloseQuery();

    // The list query is being edited from the panel (an unsaved change is held).
    bool Editing() const;

signals:
    // Records were added or deleted, or a date was saved: the calendar's marks are stale.
    void RecordsChanged();
    // A fault of the shown record for the status bar; empty when it has none.
    void RecordNotice(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    // The empty-list hint in the palette's own red, readable on light and dark fields.
    void ColourHint();
    void Edit1aChange();
    // A change of the date or of its calendar: also an edit, and the date is saved with it.
    void DateChange();
    void ComboBox1Change();
    void Memo1Change();
    void ApplyShowMode();
    void SetInputsEnabled(bool enabled);
    // False when the stored date is no date: the picker is left empty.
    bool ShowDate(store::Query& query);
    store::RecordFormValues FormValues() const;
    // Takes the digits being typed into the date; false when they name no date.
    bool CommitDate();
    // StoreFormToRecord for the panel, then post; false after telling the user why it failed.
    bool StoreAndPost();
    // False after telling the user, when the edited row was deleted by another program.
    bool EditedRowStillStored();
    // Moves a row just added to where the list's order puts it and shows it.
    void PlaceNewRow();
    QAction* Action(const char* name) const;
    void EnableAction(const char* name, bool enabled) const;

    TAppSettings& settings_;
    store::TDM1& dm_;
    UserDialogs& dialogs_;
    QWidget* owner_;
    bool loading_ = false;
    // The panel put the list into edit mode (only then does leaving the row ask to save).
    bool editing_ = false;
    // The date or its calendar was changed since the record was shown: only then is it written,
    // so a date the picker could not show (or showed in a later year) is kept as stored.
    bool dateTouched_ = false;
    store::DataSetState lastState_{};
    bool placePending_ = false;

    QLabel* Label3 = nullptr;
    QLineEdit* Edit1a;
    datectl::TQMVDatePicker* QMVDatePicker1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* Button1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLabel* SexLabel;
    QComboBox* ComboBox1;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
};

} // namespace tessaly
