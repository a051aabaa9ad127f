#include "BirthdayCellDelegate.h"

#include <QPainter>

#include "PaletteColors.h"

namespace tessaly {

void BirthdayCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect);
    QBrush background = option.palette.brush(group, QPalette::Base);
    if (selected)
        background = option.palette.brush(group, QPalette::Highlight);
    else if (const QVariant b = index.data(Qt::BackgroundRole); b.canConvert<QBrush>())
        // The model's pale stripe is made for light fields; on dark ones the palette's own
        // alternate colour stripes the rows, so that its light text stays readable.
        background = datectl::IsDark(option.palette)
                         ? option.palette.brush(group, QPalette::AlternateBase)
                         : b.value<QBrush>();
    painter->fillRect(option.rect, background);
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = option.rect.adjusted(2, 2, -1, -1);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace tessaly
