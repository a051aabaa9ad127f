/*
 * A line-edit-like widget that passes keys, mouse presses and focus changes to a DatePickerModel
 * and paints the text, the highlighted field and the drop button itself. It also owns a
 * TQMVMonthCalendar that it shows as a popup. The model's OnChange hook repaints, posts an
 * accessibility value change and re-emits OnChange. DropDown and CloseUp are a pair: between them
 * droppedDown_ is true, the calendar is visible and an application-wide event filter closes it on
 * outside presses. CloseUp copies the calendar's date back only when it accepts and the model is
 * not read-only.
 */
#include "TQMVDatePicker.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

#include "DatePickerAccessible.h"
#include "PopupPlacement.h"
#include "TQMVMonthCalendar.h"
#include "lunar_helpers.h"

namespace tessaly::datectl {

namespace {

std::int64_t Today() {
    return static_cast<std::int64_t>(TodayDate());
}

} // namespace

TQMVDatePicker::TQMVDatePicker(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), model_(dialogs, Today), calendar_(new TQMVMonthCalendar(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Input methods are off: digits reach the model only through the key text that keyPressEvent
    // reads.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    DatePickerAccessible::Install();
    model_.OnChange = [this] {
        update();
        QAccessibleValueChangeEvent changed(this, Text());
        QAccessible::updateAccessibility(&changed);
        emit OnChange();
    };
    // Choosing a day in the calendar accepts it, as Enter does.
    connect(calendar_, &TQMVMonthCalendar::DayChosen, this, [this] { CloseUp(true); });
    calendar_->hide();
    // Only the width matters here; UpdateHeight then fixes the height from the font.
    resize(200, height());
    UpdateHeight();
}

TQMVDatePicker::~TQMVDatePicker() {
    // The application-wide filter is removed only if the popup is still open, because CloseUp has
    // already removed it otherwise.
    if (droppedDown_) qApp->removeEventFilter(this);
}

double TQMVDatePicker::Date() const {
    return static_cast<double>(model_.Date());
}

void TQMVDatePicker::SetDate(double date) {
    // The floor drops a time-of-day fraction: 45000.75 gives 45000, and -0.5 gives -1, not 0.
    model_.SetDate(static_cast<std::int64_t>(std::floor(date)));
    update();
}

bool TQMVDatePicker::CommitTyping() {
    // False when the typed digits name no date; the model has already shown the message and kept
    // its date.
    const bool taken = model_.Commit();
    update();
    return taken;
}

void TQMVDatePicker::SetIsNull(bool isNull) {
    model_.SetIsNull(isNull);
}
void TQMVDatePicker::SetCanSetNull(bool canSetNull) {
    model_.SetCanSetNull(canSetNull);
}

void TQMVDatePicker::SetShowMode(TShowMode mode) {
    model_.SetShowMode(mode);
    update();
}
void TQMVDatePicker::SetDateFormat(TDateDisplayFormat format) {
    model_.SetDateFormat(format);
    update();
}
void TQMVDatePicker::SetDateSeparator(char separator) {
    model_.SetDateSeparator(separator);
    update();
}
void TQMVDatePicker::SetDateSpace(char space) {
    model_.SetDateSpace(space);
    update();
}
void TQMVDatePicker::SetLeadZero(bool leadZero) {
    model_.SetLeadZero(leadZero);
    update();
}

QString TQMVDatePicker::Text() const {
    return QString::fromUtf8(model_.Text());
}

int TQMVDatePicker::ButtonWidth() const {
    // The button follows the style's scroll bar width, so it matches the arrows of other controls.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2;
}

QRect TQMVDatePicker::ButtonRect() const {
    const int f = FrameWidth();
    // The button fills the right edge inside the frame, at the full inner height.
    return {width() - f - ButtonWidth(), f, ButtonWidth(), height() - 2 * f};
}

int TQMVDatePicker::PrefixWidth(int characters) const {
    // Measured on the shown text in the widget's font, so the highlight and the field under the
    // pointer match what is painted.
    return fontMetrics().horizontalAdvance(Text().left(characters));
}

QSize TQMVDatePicker::sizeHint() const {
    // At least 200 pixels. Otherwise there is room for a sample long date, the button, both frame
    // sides and 4 pixels of slack; the height stays the fixed one.
    return {std::max(200, TextLeft() + fontMetrics().horizontalAdvance("0000年00月00日") +
                              ButtonWidth() + 2 * FrameWidth() + 4),
            height()};
}

void TQMVDatePicker::UpdateHeight() {
    // The height follows the font whatever is asked for.
    setFixedHeight(fontMetrics().height() + 2 * FrameWidth() + 4);
}

void TQMVDatePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) UpdateHeight();
    QWidget::changeEvent(event);
}

void TQMVDatePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = isEnabled();
    // With WA_OpaquePaintEvent nothing is cleared beforehand, so the whole area is filled with the
    // Base colour first.
    painter.fillRect(rect(), palette().color(QPalette::Base));

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = FrameWidth();
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);

    const int f = FrameWidth();
    // The text clip stops at the button, so long text never paints over it.
    const QRect textClip(f, f, width() - 2 * f - ButtonWidth(), height() - 2 * f);
    const QString text = Text();
    painter.setClipRect(textClip);
    painter.setPen(
        palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QRect textRect(TextLeft(), f, textClip.right() - TextLeft(), height() - 2 * f);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    // No highlight while the calendar is open, because keys then go to the calendar and not to a
    // field.
    if (hasFocus() && enabled && !droppedDown_) {
        const TextRange range = model_.HighlightRange();
        const int left = TextLeft() + PrefixWidth(range.begin);
        const int right = TextLeft() + PrefixWidth(range.end);
        const QRect field(left, f + 1, right - left, height() - 2 * f - 2);
        // The text is drawn a second time, clipped to the field, in the highlighted text colour;
        // only that field's characters change colour and the rest keeps the first drawing.
        painter.setClipRect(field.intersected(textClip));
        painter.fillRect(field, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.setClipping(false);

    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = ButtonRect();
    // The focus state is removed so the style draws no focus mark on the button.
    button.state &= ~QStyle::State_HasFocus;
    if (droppedDown_)
        button.state |= QStyle::State_Sunken;
    else
        button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &painter, this);
    QStyleOption arrow = button;
    arrow.rect =
        ButtonRect().adjusted(3, 3, -3, -3).translated(droppedDown_ ? 1 : 0, droppedDown_ ? 1 : 0);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

bool TQMVDatePicker::event(QEvent* event) {
    // Delete and Insert clear the date and bring it back here; a window command on the same key
    // (deleting a record, adding one) must not take them while the picker has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // KeypadModifier is masked, so the keypad's Delete and Insert are held here as well.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TQMVDatePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Masking the keypad flag lets keypad digits, arrows and Enter match the plain cases below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::AltModifier) {
        if (droppedDown_) {
            CloseUp(false);
        } else {
            // Pending digits are committed first, because DropDown opens the calendar on the
            // model's date.
            model_.Commit();
            DropDown();
        }
        return;
    }
    // While the calendar is open, every key except Tab and Backtab goes to it. Tab still moves the
    // focus, and focusOutEvent then commits and closes.
    if (droppedDown_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CloseUp(true);
        else if (key == Qt::Key_Escape)
            CloseUp(false);
        else if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            calendar_->HandleKey(key);
        else
            QWidget::keyPressEvent(event);
        return;
    }
    // Only unmodified keys reach this switch; Shift+Up, for example, falls through and is passed
    // on.
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left:
            model_.PreviousField();
            update();
            return;
        case Qt::Key_Right:
            model_.NextField();
            update();
            return;
        case Qt::Key_Up:
            model_.Step(1);
            update();
            return;
        case Qt::Key_Down:
            model_.Step(-1);
            update();
            return;
        case Qt::Key_Insert:
            model_.InsertKey();
            update();
            return;
        case Qt::Key_Delete:
            model_.DeleteKey();
            update();
            return;
        default:
            break;
        }
    }
    const QString text = event->text();
    // Escape drops pending digits whatever the modifiers, since this test comes after the
    // unmodified switch.
    if (key == Qt::Key_Escape) {
        model_.CancelTyping();
        update();
        return;
    }
    // Enter takes the typed digits; the key goes on to the window (a dialog's default button).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitTyping();
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift is allowed, so a '+' typed with Shift steps like the keypad '+'.
    if (text.size() == 1 && (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        const QChar c = text.at(0);
        if (c == '+' || c == '-') {
            model_.Step(c == '+' ? 1 : -1);
        } else if (c == '.' || c == '/') {
            model_.CycleField();
        } else if (c >= '0' && c <= '9') {
            model_.TypeDigit(c.digitValue());
            // Edited is emitted only when the model is still typing after the digit.
            if (model_.Typing()) emit Edited();
        } else {
            QWidget::keyPressEvent(event);
            return;
        }
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TQMVDatePicker::mousePressEvent(QMouseEvent* event) {
    // Any press, whatever the button, commits pending digits before anything else.
    model_.Commit();
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // A focus handler may have sent the focus elsewhere: then the press is not ours.
        if (window()->focusWidget() != this) return;
    }
    const QPoint pos = event->position().toPoint();
    if (ButtonRect().contains(pos)) {
        if (droppedDown_)
            CloseUp(false);
        else
            DropDown();
        return;
    }
    if (droppedDown_) CloseUp(false);
    model_.SelectField(
        model_.FieldAt(pos.x() - TextLeft(), [this](int n) { return PrefixWidth(n); }));
    update();
}

void TQMVDatePicker::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void TQMVDatePicker::focusOutEvent(QFocusEvent* event) {
    // A menu of the calendar borrows the focus for a moment; that is not leaving the picker.
    if (event->reason() != Qt::PopupFocusReason) {
        model_.Commit();
        CloseUp(false);
    }
    update();
    QWidget::focusOutEvent(event);
}

void TQMVDatePicker::DropDown() {
    if (droppedDown_) return;
    // A palette the picker inherits counts as unset when handed on, and the calendar, a window
    // of its own, would fall back to the application's; every colour is taken as set.
    QPalette colours = palette();
    // Marking every role as set makes the calendar keep the picker's colours, not the
    // application's.
    colours.setResolveMask(~QPalette::ResolveMask(0));
    calendar_->setPalette(colours);
    calendar_->setFont(font());
    calendar_->UpdateSize();
    calendar_->SetToday(Today());
    calendar_->SetDate(model_.IsNull() ? Today() : model_.Date());

    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QScreen* shown = screen();
    // Without a screen, a very large area leaves PlacePopup effectively unbounded, so the popup
    // goes below the anchor.
    const QRect area = shown ? shown->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const ScreenPoint place =
        PlacePopup({topLeft.x(), topLeft.y(), width(), height()}, calendar_->width(),
                   calendar_->height(), {area.x(), area.y(), area.width(), area.height()});
    calendar_->move(place.x, place.y);
    calendar_->show();
    droppedDown_ = true;
    // A press anywhere else closes the calendar, as a click outside a drop-down does.
    qApp->installEventFilter(this);
    update();
}

void TQMVDatePicker::CloseUp(bool accept) {
    if (!droppedDown_) return;
    // The filter is removed before anything else, so no press is filtered after the calendar
    // hides.
    qApp->removeEventFilter(this);
    calendar_->hide();
    droppedDown_ = false;
    update();
    // The date is copied after the state reset, so handlers of the model's change already see a
    // closed picker. Escape and outside presses pass false and leave the date alone.
    if (accept && !model_.ReadOnly()) model_.SetDate(calendar_->Date());
}

bool TQMVDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // Presses on the picker, the calendar, its children or its two menus, which are windows of
    // their own, keep it open.
    if (droppedDown_ && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        QWidget* target = static_cast<QWidget*>(watched);
        const bool ours = target == this || target == calendar_ ||
                          calendar_->isAncestorOf(target) ||
                          target->window() == calendar_->TodayMenu() ||
                          target->window() == calendar_->MonthMenu();
        if (!ours) CloseUp(false);
    }
    // The press is not consumed, so a click outside still reaches its target after closing the
    // calendar.
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaly::datectl
