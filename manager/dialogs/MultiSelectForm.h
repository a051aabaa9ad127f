// Tmulti_select_form: ticks any number of the rows the main list shows and deletes the ticked
// ones in one step. It shows the list query itself; the ticks live in column multiselcheck.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <string>

#include "BatchSelection.h"
#include "Query.h"

class QPushButton;
class QTableView;

namespace tessaly {

// The grid's rows: the list query's rows with a tick column.
class BatchSelectModel : public QAbstractTableModel, public store::DataSetObserver {
    Q_OBJECT
public:
    // The text of the age column for a record's calendar and birth year.
    using AgeText = std::function<std::string(bool gregorian, int birthYear)>;
    static constexpr int kColumns = 7;

    BatchSelectModel(store::Query& query, AgeText ageText, QObject* parent = nullptr);
    ~BatchSelectModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void DataSetReset() override;
    void RowChanged(int row) override;
    void RowInserted(int row) override;
    void RowRemoved(int row) override;
    void CurrentChanged(int row) override;

signals:
    void currentRowChanged(int row);

private:
    QString Text(int row, const char* field) const;

    store::Query& query_;
    AgeText ageText_;
    int shownRows_ = 0;
};

class Tmulti_select_form : public QDialog {
    Q_OBJECT
public:
    Tmulti_select_form(store::TDM1& dm, UserDialogs& ui, BatchSelectModel::AgeText ageText,
                       QWidget* parent = nullptr);

private:
    void DBGrid1CellClick(const QModelIndex& index);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void SelectCurrentRow(int row);

    store::Query& list_;
    BatchSelection selection_;
    BatchSelectModel* model_;
    QTableView* DBGrid1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

} // namespace tessaly
