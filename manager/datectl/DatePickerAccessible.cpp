/*
 * Gives the date picker an accessible interface that Qt creates through a factory. The picker is
 * reported as editable text whose value and text queries all come from its shown Text(). Selection
 * and caret calls answer as for a field with no selection and the caret at the end.
 */
#include "DatePickerAccessible.h"

#include "TQMVDatePicker.h"

#include <algorithm>

namespace tessaly::datectl {

namespace {

QAccessibleInterface* PickerFactory(const QString&, QObject* object) {
    auto* picker = qobject_cast<TQMVDatePicker*>(object);
    // Returning null for any other object lets Qt try its other factories.
    return picker ? new DatePickerAccessible(picker) : nullptr;
}

} // namespace

DatePickerAccessible::DatePickerAccessible(TQMVDatePicker* picker)
    : QAccessibleWidget(picker, QAccessible::EditableText) {}

void DatePickerAccessible::Install() {
    // A function-local static is initialised only once, so the factory is registered once however
    // many pickers call Install.
    static const bool installed = [] {
        QAccessible::installFactory(PickerFactory);
        return true;
    }();
    (void)installed;
}

void* DatePickerAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DatePickerAccessible::Shown() const {
    return static_cast<TQMVDatePicker*>(widget())->Text();
}

QString DatePickerAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(t);
}

void DatePickerAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int DatePickerAccessible::cursorPosition() const {
    return characterCount();
}

QString DatePickerAccessible::text(int startOffset, int endOffset) const {
    const QString shown = Shown();
    const int start = std::clamp(startOffset, 0, int(shown.size()));
    const int end =
        endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, start, int(shown.size()));
    return shown.mid(start, end - start);
}

int DatePickerAccessible::characterCount() const {
    return int(Shown().size());
}

QString DatePickerAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace tessaly::datectl
