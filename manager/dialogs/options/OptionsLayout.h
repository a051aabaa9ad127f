// Shared pieces of the options pages' layout.
#pragma once

#include <QLabel>

class QAbstractButton;
class QGridLayout;

namespace tessaly {

// A fixed explanation under a control: wraps within the page, never clipped.
QLabel* ExplanationLabel(const char* text, QWidget* parent);

// Puts a check box or radio button into `grid` at `row` with its caption as a wrapping label
// beside it (a button's own caption never wraps). The caption stays the button's accessible
// name, and a click on it clicks the button.
void AddWrappingButton(QGridLayout* grid, int row, QAbstractButton* button, const char* caption);

} // namespace tessaly
