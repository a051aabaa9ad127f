/*
 * Serves the list query's rows to a Qt view without copying them: every cell is read from the
 * query when the view asks for it. The model observes the query and turns its reset, change,
 * insert and removal notices into Qt's model signals. shownRows_ holds the row count the view has
 * been told, and QueryRow maps view rows to query rows while an insert or removal is being
 * announced. Field positions are looked up by name in FindFields, both at construction and after
 * each reset.
 */
#include "BirthdayListModel.h"
#include "guisupport/QtText.h"

#include <QBrush>
#include <QColor>

#include "FieldValue.h"
#include "ListSort.h"
#include "ListTexts.h"
#include "NextBirthday.h"
#include "UpcomingBirthdays.h"
#include "lunar_helpers.h"

namespace tessaly {

namespace {

// Odd rows are painted in the colour value FFFBF0, even rows in the window colour. Colour values
// hold blue, green and red from the high byte down: FFFBF0 is a pale blue, not a cream.
constexpr unsigned kOddRowColourValue = 0xFFFBF0;
// QColor takes red, green and blue in that order, so the value's low byte goes to red and its high
// byte to blue.
const QColor kOddRowColour(kOddRowColourValue & 0xFF, (kOddRowColourValue >> 8) & 0xFF,
                           (kOddRowColourValue >> 16) & 0xFF);

} // namespace

BirthdayListModel::BirthdayListModel(store::Query& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {
    for (const char* title : ListSort::kTitles)
        titles_ << QString::fromUtf8(title);
    FindFields();
    // An inactive query shows no rows.
    shownRows_ = query_.Active() ? query_.RecordCount() : 0;
    query_.AddObserver(this);
}

BirthdayListModel::~BirthdayListModel() {
    // Without this the query would keep notifying a destroyed model.
    query_.RemoveObserver(this);
}

void BirthdayListModel::SetToday(int year, int lunarYear) {
    todayYear_ = year;
    todayLunarYear_ = lunarYear;
    // Only the age column depends on today's years, so only that column is repainted. An empty
    // list is skipped because index(-1, …) would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0, kAgeColumn), index(rowCount() - 1, kAgeColumn));
}

void BirthdayListModel::SetTitles(const QStringList& titles) {
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void BirthdayListModel::FindFields() {
    for (int c = 0; c < kColumns; ++c)
        fieldOf_[c] =
            c == kHiddenColumn || c == kAgeColumn ? -1 : query_.FindField(ListSort::kFields[c]);
    gregorianField_ = query_.FindField("FGregorian");
    yearField_ = query_.FindField("BYear");
}

int BirthdayListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int BirthdayListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

int BirthdayListModel::QueryRow(int row) const {
    // Suppose the query has already inserted a row at 2 while the view still counts the old rows.
    // View row 2 then reads query row 3, and rows 0 and 1 are unchanged. After a removal at 2,
    // view row 2 is the vanished row (-1, so an empty cell) and view row 5 reads query row 4.
    if (pendingInsert_ >= 0 && row >= pendingInsert_) return row + 1;
    if (pendingRemove_ >= 0 && row >= pendingRemove_) return row == pendingRemove_ ? -1 : row - 1;
    return row;
}

QString BirthdayListModel::CellText(int shownRow, int column) const {
    const int row = QueryRow(shownRow);
    // These guards cover an inactive query, a removed row, and a row beyond either the view's
    // count or the query's.
    if (!query_.Active() || row < 0 || shownRow >= shownRows_ || row >= query_.RecordCount())
        return {};
    // The upcoming list places each row on its next birthday: the day, and the age reached then.
    const std::optional<std::int64_t> place =
        column == kHiddenColumn || column == kAgeColumn ? query_.PlaceAt(row) : std::nullopt;
    if (column == kHiddenColumn) {
        const auto* upcoming = dynamic_cast<const store::UpcomingPlacement*>(query_.Placement());
        // The day text appears only under an upcoming placement that gave this row a place.
        return place && upcoming ? qs(UpcomingDayText(*place, upcoming->Today())) : QString();
    }
    if (column == kAgeColumn) {
        if (gregorianField_ < 0 || yearField_ < 0) return {};
        const bool gregorian = store::ValueAsBoolean(query_.ValueAt(row, gregorianField_));
        const auto birthYear =
            static_cast<int>(store::ValueAsInteger(query_.ValueAt(row, yearField_)));
        // Without a place, the age is counted from the years alone.
        if (!place) return qs(AgeCellText(gregorian, birthYear, todayYear_, todayLunarYear_));
        // Reads the value of a shown column as an integer, or 0 when that column has no field.
        const auto integer = [&](int column) {
            const int field = fieldOf_[column];
            return field < 0 ? 0
                             : static_cast<int>(store::ValueAsInteger(query_.ValueAt(row, field)));
        };
        const auto birthday =
            store::NextBirthday(gregorian, integer(3), integer(4), *place, birthYear);
        return birthday ? qs(AgeText(store::AgeOn(*birthday, birthYear))) : QString();
    }
    const int field = fieldOf_[column];
    if (field < 0) return {};
    const store::SqlValue value = query_.ValueAt(row, field);
    // The Gregorian flag is shown as the calendar kind's text, not as its raw value.
    if (field == gregorianField_) return qs(CalendarKindText(store::ValueAsBoolean(value)));
    if (column == 3) {
        const std::int64_t month = store::ValueAsInteger(value);
        // A negative value in column 3 gets its own text. Other values fall through to the plain
        // string.
        if (month < 0) return qs(MonthCellText(static_cast<int>(month)));
    }
    return qs(store::ValueAsString(value));
}

QVariant BirthdayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::BackgroundRole:
        // Even rows return no brush, so the delegate paints them in the palette's base colour.
        return index.row() % 2 == 1 ? QVariant(QBrush(kOddRowColour)) : QVariant();
    default:
        return {};
    }
}

QVariant BirthdayListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    // The upcoming list's age is that of the birthday shown, which may fall in the next year.
    if (section == kAgeColumn && dynamic_cast<const store::UpcomingPlacement*>(query_.Placement()))
        return QStringLiteral("届时年龄");
    return section >= 0 && section < titles_.size() ? titles_[section] : QVariant();
}

void BirthdayListModel::DataSetReset() {
    beginResetModel();
    // A reopened query may list its fields in another order, so positions are looked up again
    // between the begin and end of the reset.
    FindFields();
    shownRows_ = query_.Active() ? query_.RecordCount() : 0;
    endResetModel();
}

void BirthdayListModel::RowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void BirthdayListModel::RowInserted(int row) {
    // The marker stands only while beginInsertRows runs, because views may read cells then with
    // the old numbering. It is cleared before the count grows.
    pendingInsert_ = row;
    beginInsertRows({}, row, row);
    pendingInsert_ = -1;
    ++shownRows_;
    endInsertRows();
}

void BirthdayListModel::RowRemoved(int row) {
    // Same as the insert case: rows are read with the old numbering until beginRemoveRows returns.
    pendingRemove_ = row;
    beginRemoveRows({}, row, row);
    pendingRemove_ = -1;
    --shownRows_;
    endRemoveRows();
}

void BirthdayListModel::CurrentChanged(int row) {
    emit currentRowChanged(row);
}

} // namespace tessaly
