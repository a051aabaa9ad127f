/*
 * Provides layout pieces the option pages share: an indented, word-wrapped explanation label, and
 * a grid row that sets a button beside its caption as a separate wrapping label. An event filter
 * on that label forwards clicks on the caption to the button.
 */
#include "OptionsLayout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>

namespace tessaly {

namespace {

// Clicks the button when its caption label is clicked, as a click on a button's own text does.
class CaptionClick : public QObject {
public:
    CaptionClick(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The release goes on unfiltered, since the base eventFilter returns false; a disabled
        // button takes no click.
        if (event->type() == QEvent::MouseButtonRelease && button_->isEnabled()) button_->click();
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* button_;
};

} // namespace

QLabel* ExplanationLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setIndent(18);
    return label;
}

void AddWrappingButton(QGridLayout* grid, int row, QAbstractButton* button, const char* caption) {
    const QString text = QString::fromUtf8(caption);
    button->setAccessibleName(text);
    // The label's parent is the button's parent, so the button must already sit in its container.
    auto* label = new QLabel(text, button->parentWidget());
    label->setWordWrap(true);
    // The filter is a child of the label and is deleted with it.
    label->installEventFilter(new CaptionClick(button, label));
    // Top alignment keeps the button beside the first line when the caption wraps.
    grid->addWidget(button, row, 0, Qt::AlignTop);
    grid->addWidget(label, row, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace tessaly
