// The birthday list's table model: reads the list query's rows in place (no copy) and shows
// the eight grid columns, with the texts the grid's cell painter writes.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "Query.h"

namespace tessaly {

class BirthdayListModel : public QAbstractTableModel, public store::DataSetObserver {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kAgeColumn = 6;
    static constexpr int kHiddenColumn = 1;

    explicit BirthdayListModel(store::Query& query, QObject* parent = nullptr);
    ~BirthdayListModel() override;

    // Today's Gregorian and lunar years, from which the age column counts.
    void SetToday(int year, int lunarYear);
    // Column titles as the header shows them (with the sort arrow).
    void SetTitles(const QStringList& titles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of one cell, as drawn.
    QString CellText(int row, int column) const;

    // DataSetObserver
    void DataSetReset() override;
    void RowChanged(int row) override;
    void RowInserted(int row) override;
    void RowRemoved(int row) override;
    void CurrentChanged(int row) override;

signals:
    void currentRowChanged(int row);

private:
    // Field positions in the query, looked up again whenever the query reopens.
    void FindFields();

    store::Query& query_;
    QStringList titles_;
    int todayYear_ = 0;
    int todayLunarYear_ = 0;
    int fieldOf_[kColumns] = {};
    int gregorianField_ = -1;
    int yearField_ = -1;
    // The rows the view has been told about; follows the query's notifications, so inserts
    // and removals are announced around the change as views expect.
    int shownRows_ = 0;
    // The query reports an insert or removal after making it; while the view is told about it,
    // rows are read as they were before.
    int QueryRow(int shownRow) const;
    int pendingInsert_ = -1;
    int pendingRemove_ = -1;
};

} // namespace tessaly
