/*
 * Shows the main list query in a grid with a tick column and turns clicks and buttons into
 * BatchSelection calls. BatchSelectModel reads every cell straight from the query and learns of
 * changes as the query's observer. A reset, or any row insert or removal, resets the whole model;
 * a changed row repaints that row; a new current row is passed on as a signal. The form answers
 * resets and current-row signals by moving the grid's current index to the query's record, so the
 * selection follows the list each time a BatchSelection statement reopens it.
 */
#include "MultiSelectForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "FieldValue.h"
#include "TDM1.h"
#include "guisupport/QtText.h"
#include "lunar_helpers.h"

namespace tessaly {

namespace {

// Tick, name, year, month, day, age, mobile number.
constexpr const char* kTitles[BatchSelectModel::kColumns] = {"选择", "姓名",     "年",      "月",
                                                             "日",   "今年年龄", "手机号码"};
// The name column is wide enough for a reminder's name such as "王芳-满月(辅助提醒)".
constexpr int kWidths[BatchSelectModel::kColumns - 1] = {40, 170, 52, 30, 30, 63};
// Column positions in kTitles; data() treats these three columns specially.
constexpr int kTickColumn = 0;
constexpr int kMonthColumn = 3;
constexpr int kAgeColumn = 5;
// The query field for each column. The age column has none, because its text is computed from
// FGregorian and BYear.
constexpr const char* kFields[BatchSelectModel::kColumns] = {
    "multiselcheck", "FName", "BYear", "BMonth", "BDay", nullptr, "TelNum1"};

} // namespace

BatchSelectModel::BatchSelectModel(store::Query& query, AgeText ageText, QObject* parent)
    : QAbstractTableModel(parent), query_(query), ageText_(std::move(ageText)) {
    // The row count is cached and changes only inside a model reset, so the view never sees a
    // count other than the one it was told.
    shownRows_ = query_.Active() ? query_.RecordCount() : 0;
    // The query must outlive the model, which unregisters itself in the destructor.
    query_.AddObserver(this);
}

BatchSelectModel::~BatchSelectModel() {
    query_.RemoveObserver(this);
}

int BatchSelectModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int BatchSelectModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString BatchSelectModel::Text(int row, const char* field) const {
    const int column = query_.FindField(field);
    return column < 0 ? QString() : qs(store::ValueAsString(query_.ValueAt(row, column)));
}

QVariant BatchSelectModel::data(const QModelIndex& index, int role) const {
    // Rows are also checked against the query's live count, since the query may already hold fewer
    // records before its reset reaches the model.
    if (!index.isValid() || index.row() >= query_.RecordCount()) return {};
    const int row = index.row();
    if (index.column() == kTickColumn) {
        if (role != Qt::CheckStateRole) return {};
        const int column = query_.FindField("multiselcheck");
        // A missing multiselcheck field reads as unticked. The tick is given only for
        // CheckStateRole, so the column shows no text.
        const bool ticked = column >= 0 && store::ValueAsBoolean(query_.ValueAt(row, column));
        return ticked ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole) return {};
    if (index.column() == kAgeColumn) {
        if (!ageText_) return {};
        const int g = query_.FindField("FGregorian");
        const bool gregorian = g >= 0 && store::ValueAsBoolean(query_.ValueAt(row, g));
        // A BYear that is not a number gives 0 through toInt. Without an AgeText function the
        // column stays empty.
        return qs(ageText_(gregorian, Text(row, "BYear").toInt()));
    }
    if (index.column() == kMonthColumn) {
        const int column = query_.FindField("BMonth");
        if (column < 0) return {};
        const auto month = static_cast<int>(store::ValueAsInteger(query_.ValueAt(row, column)));
        return qs(MonthCellText(month));
    }
    return Text(row, kFields[index.column()]);
}

QVariant BatchSelectModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return {};
    return QString::fromUtf8(kTitles[section]);
}

void BatchSelectModel::DataSetReset() {
    beginResetModel();
    shownRows_ = query_.Active() ? query_.RecordCount() : 0;
    endResetModel();
}

void BatchSelectModel::RowChanged(int row) {
    // The whole row, columns 0 to 6, is repainted, since any of its fields may have changed.
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// The dialog adds and removes no rows one by one; should the list do so, the grid reads it anew.
void BatchSelectModel::RowInserted(int) {
    DataSetReset();
}
void BatchSelectModel::RowRemoved(int) {
    DataSetReset();
}

void BatchSelectModel::CurrentChanged(int row) {
    emit currentRowChanged(row);
}

Tmulti_select_form::Tmulti_select_form(store::TDM1& dm, UserDialogs& ui,
                                       BatchSelectModel::AgeText ageText, QWidget* parent)
    : QDialog(parent), list_(dm.BtdNtyADOQuery), selection_(dm, ui) {
    setObjectName("multi_select_form");
    setWindowTitle(QStringLiteral("批量删除窗口"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("反选"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("全选"), this);
    Button2->setObjectName("Button2");
    Button3 = new QPushButton(QStringLiteral("删除所选"), this);
    Button3->setObjectName("Button3");
    for (QPushButton* b : {Button1, Button2, Button3}) {
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    panel->addStretch(1);
    layout->addLayout(panel);

    model_ = new BatchSelectModel(list_, std::move(ageText), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(model_);
    // The model has no setData; ticks change only through DBGrid1CellClick and the buttons.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    for (int c = 0; c < BatchSelectModel::kColumns - 1; ++c)
        DBGrid1->setColumnWidth(c, kWidths[c]);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);
    resize(600, 420);

    connect(DBGrid1, &QTableView::clicked, this, &Tmulti_select_form::DBGrid1CellClick);
    connect(Button1, &QPushButton::clicked, this, &Tmulti_select_form::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmulti_select_form::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tmulti_select_form::Button3Click);
    connect(model_, &BatchSelectModel::currentRowChanged, this,
            &Tmulti_select_form::SelectCurrentRow);
    // A reset clears the view's current index, so it is set again from the query's current record.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { SelectCurrentRow(list_.RecNo()); });

    // Ticks left by an earlier use are cleared: every box starts empty.
    selection_.UntickAll();
    SelectCurrentRow(list_.RecNo());
}

void Tmulti_select_form::SelectCurrentRow(int row) {
    // Positions outside 0..rowCount-1, such as a negative RecNo, are ignored and leave the grid as
    // it is.
    if (row >= 0 && row < model_->rowCount()) DBGrid1->setCurrentIndex(model_->index(row, 0));
}

void Tmulti_select_form::DBGrid1CellClick(const QModelIndex& index) {
    // A click anywhere in a row, not only on the box, toggles that row's tick. Toggle also makes
    // it the list's current row, and that change comes back through currentRowChanged.
    if (index.isValid()) selection_.Toggle(index.row());
}

void Tmulti_select_form::Button1Click() {
    selection_.InvertShown();
}

void Tmulti_select_form::Button2Click() {
    selection_.TickShown();
}

void Tmulti_select_form::Button3Click() {
    // The dialog closes only when rows were deleted; Declined and Failed leave it open.
    if (selection_.DeleteTicked() == BatchSelection::DeleteOutcome::Deleted) accept();
}

} // namespace tessaly
