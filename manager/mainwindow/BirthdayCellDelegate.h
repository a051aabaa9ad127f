// Paints the birthday list's cells: one line of text at the cell's left and top, clipped to
// the cell, over the row's background (pale blue on odd rows, the palette's alternate colour
// under a dark palette) or the selection colour.
#pragma once

#include <QStyledItemDelegate>

namespace tessaly {

class BirthdayCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace tessaly
