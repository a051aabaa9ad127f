// The date entry: one date shown and edited in the Gregorian or the lunar calendar, field by
// field from the keyboard or from the drop-down month calendar. Its state and rules live in
// DatePickerModel; this widget paints it and forwards keys and mouse presses.
#pragma once

#include <QWidget>

#include "DatePickerModel.h"

namespace tessaly {
class UserDialogs;
}

namespace tessaly::datectl {

class TQMVMonthCalendar;

class TQMVDatePicker : public QWidget {
    Q_OBJECT
public:
    // `dialogs` tells the user of a typed date that does not exist.
    explicit TQMVDatePicker(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TQMVDatePicker() override;

    // Date values: day numbers as floating-point days (the time part is dropped). Reading the
    // date of a null picker throws EReadDateError: test IsNull first.
    double Date() const;
    void SetDate(double date);
    bool IsNull() const { return model_.IsNull(); }
    void SetIsNull(bool isNull);
    bool CanSetNull() const { return model_.CanSetNull(); }
    void SetCanSetNull(bool canSetNull);
    TShowMode ShowMode() const { return model_.ShowMode(); }
    void SetShowMode(TShowMode mode);
    TDateDisplayFormat DateFormat() const { return model_.DateFormat(); }
    void SetDateFormat(TDateDisplayFormat format);
    char DateSeparator() const { return model_.DateSeparator(); }
    void SetDateSeparator(char separator);
    char DateSpace() const { return model_.DateSpace(); }
    void SetDateSpace(char space);
    bool LeadZero() const { return model_.LeadZero(); }
    void SetLeadZero(bool leadZero);
    bool ReadOnly() const { return model_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { model_.SetReadOnly(readOnly); }

    QString Text() const;
    DateField CurrentField() const { return model_.CurrentField(); }
    bool DroppedDown() const { return droppedDown_; }
    TQMVMonthCalendar* Calendar() const { return calendar_; }

    // Digits typed into a field are taken only when the field is left; a command that reads the
    // date (saving, closing) takes them first. False when they name no date of the calendar
    // shown: the user has been told and the date is as it was.
    bool CommitTyping();
    bool Typing() const { return model_.Typing(); }

    virtual void DropDown();
    virtual void CloseUp(bool accept);

    QSize sizeHint() const override;

signals:
    void OnChange();
    // A digit was typed: the date is being edited, though not yet changed.
    void Edited();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FrameWidth() const { return 2; }
    int ButtonWidth() const;
    QRect ButtonRect() const;
    int TextLeft() const { return FrameWidth() + 1; }
    int PrefixWidth(int characters) const;
    void UpdateHeight();

    DatePickerModel model_;
    TQMVMonthCalendar* calendar_;
    bool droppedDown_ = false;
};

} // namespace tessaly::datectl
