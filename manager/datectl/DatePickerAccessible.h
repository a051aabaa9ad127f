// What a screen reader learns of the date picker: an editable text field named by its label,
// whose value and text are the date as shown ("2001-03-05", or the lunar date in words).
#pragma once

#include <QAccessibleWidget>

namespace tessaly::datectl {

class TQMVDatePicker;

class DatePickerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DatePickerAccessible(TQMVDatePicker* picker);

    // Makes Qt give every date picker this interface; called by the picker, once is enough.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // The text interface, read-only: no selection, the caret at the end.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString Shown() const;
};

} // namespace tessaly::datectl
