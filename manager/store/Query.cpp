/*
 * Implements the data set. A statement is prepared on the attached connection, bound from
 * parameters_ and stepped to fill rows_. The rows are then arranged into all_, which holds every
 * live row in display order after placement and sort, and order_, which is all_ passed through the
 * filter; current_ is a position in order_. Edits and inserts go into buffer_, with changed_
 * marking the touched columns, and Post writes only those columns to the table named by the first
 * FROM, keyed by IID. Observers and data sources hear every change unless controls are disabled,
 * while the AfterScroll and BeforeCancel hooks always run.
 */
#include "Query.h"

#include "DataSource.h"
#include "FieldValue.h"
#include "Registrations.h"
#include "RowSort.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>
#include <sstream>
#include <string_view>

namespace tessaly::store {

namespace {

// Texts of different lengths never match. Each byte is lowered through unsigned char, so only
// ASCII letters fold; "From" equals "FROM".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The table named after the first FROM of a statement.
std::string TableOfStatement(const std::string& sql) {
    // Accepts "from" only as a whole word: the characters before and after must not be identifier
    // characters, and a trailing "from" is skipped. Example: "SELECT * FROM  BirthDay WHERE x"
    // skips both spaces and returns "BirthDay". If a non-identifier character follows the spaces,
    // the empty text is returned.
    for (std::size_t i = 0; i + 4 <= sql.size(); ++i) {
        if (!SameName(std::string_view(sql).substr(i, 4), "from")) continue;
        if (i > 0 && IsIdentChar(sql[i - 1])) continue;
        std::size_t j = i + 4;
        if (j >= sql.size() || IsIdentChar(sql[j])) continue;
        while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
            ++j;
        std::size_t k = j;
        while (k < sql.size() && IsIdentChar(sql[k]))
            ++k;
        return sql.substr(j, k - j);
    }
    return {};
}

// Doubles each embedded quote and wraps the name in quotes, so a"b becomes "a""b".
std::string QuoteName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

} // namespace

DataSetObserver::~DataSetObserver() = default;
RowPlacement::~RowPlacement() = default;

const std::string& Field::FieldName() const {
    return query_->fieldNames_.at(column_);
}

SqlValue Field::Value() const {
    // With no current row and no insert under way, the value is null instead of an error.
    if (query_->current_ < 0 && query_->state_ != DataSetState::Insert) return {};
    return query_->CurrentValue(column_);
}

std::string Field::AsString() const {
    return ValueAsString(Value());
}
std::int64_t Field::AsInteger() const {
    return ValueAsInteger(Value());
}
bool Field::AsBoolean() const {
    return ValueAsBoolean(Value());
}
bool Field::IsNull() const {
    return ValueIsNull(Value());
}

void Field::SetValue(SqlValue value) {
    query_->SetBufferValue(column_, std::move(value));
}

Query::Query(Connection* connection) {
    SetConnection(connection);
}

Query::~Query() {
    SetConnection(nullptr);
    // The loop walks a copy, so the list may change while each source is told.
    for (DataSource* s : std::vector<DataSource*>(sources_))
        s->SetDataSet(nullptr);
}

// Closes first, so rows fetched through the old connection never outlive it; setting the same
// connection again does nothing.
void Query::SetConnection(Connection* connection) {
    if (connection_ == connection) return;
    Close();
    if (connection_) connection_->Detach(this);
    connection_ = connection;
    if (connection_) connection_->Attach(this);
}

void Query::SetSQL(std::string sql) {
    Close();
    sql_ = std::move(sql);
    placement_.reset();
    // Found when first written to: a statement run once per record never needs it.
    updateTable_.reset();
}

void Query::Bind(SqlStatement& statement) const {
    // Binds only as many values as both sides have. Example: three values for a statement with two
    // placeholders binds the first two; missing values leave placeholders unbound.
    const int count =
        std::min<int>(statement.ParameterCount(), static_cast<int>(parameters_.size()));
    for (int i = 0; i < count; ++i)
        statement.Bind(i + 1, parameters_[i]);
}

SqlStatement Query::PrepareStatement() {
    if (!connection_ || !connection_->Connected())
        throw SqlError(SQLITE_MISUSE, "the connection is not open");
    SqlStatement statement = connection_->Database().Prepare(sql_);
    Bind(statement);
    return statement;
}

void Query::Open() {
    Close();
    SqlStatement statement = PrepareStatement();
    Fetch(statement);
}

void Query::Run() {
    Close();
    SqlStatement statement = PrepareStatement();
    // A statement yielding columns opens the data set; otherwise the set stays Inactive after
    // Close.
    if (statement.ColumnCount() > 0)
        Fetch(statement);
    else
        StepToEnd(statement);
}

void Query::Fetch(SqlStatement& statement) {
    // The names are collected before stepping, but fieldNames_ is set afterwards. FindField and
    // FindColumns read fieldNames_, so they must run after that assignment.
    const int columns = statement.ColumnCount();
    std::vector<std::string> names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names.push_back(statement.ColumnName(c));
    rows_.Reset(columns);
    while (statement.Step())
        rows_.AppendFrom(statement);
    fieldNames_ = std::move(names);
    keyColumn_ = FindField("IID");
    all_.resize(static_cast<std::size_t>(rows_.Rows()));
    // all_ starts as 0..n-1 in fetch order; placement then removes the rows without a place, and
    // places_ keeps each place by fetched row index.
    std::iota(all_.begin(), all_.end(), 0);
    places_.clear();
    if (placement_) {
        placement_->FindColumns(*this);
        places_.resize(all_.size());
        std::erase_if(all_, [this](int row) {
            const std::optional<std::int64_t> place = placement_->Place(rows_, row);
            if (place) places_[static_cast<std::size_t>(row)] = *place;
            return !place;
        });
    }
    ApplySort();
    MoveToFirstShown();
    SetState(DataSetState::Browse);
    NotifyReset();
    DoAfterScroll();
}

void Query::MoveToFirstShown() {
    current_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
}

int Query::ExecSQL() {
    SqlStatement statement = PrepareStatement();
    return StepToEnd(statement);
}

int Query::StepToEnd(SqlStatement& statement) {
    while (statement.Step()) {
    }
    // Changes reports the rows changed by the most recent statement on the database.
    return connection_->Database().Changes();
}

void Query::Close() {
    // Leaves sort, filter, placement and parameters in place, so the next Open applies them again.
    if (state_ == DataSetState::Inactive) return;
    rows_.Reset(0);
    all_.clear();
    order_.clear();
    fieldNames_.clear();
    buffer_.clear();
    changed_.clear();
    insertedRow_ = -1;
    keyColumn_ = -1;
    current_ = -1;
    bof_ = eof_ = true;
    SetState(DataSetState::Inactive);
    NotifyReset();
}

void Query::SetSort(std::string sortText) {
    sort_ = std::move(sortText);
    if (!Active()) return;
    // An insert is cancelled before current_ is read, so currentRow never names the discarded row.
    LeaveEditForMove();
    // The current row is remembered by its rows_ index and found again at its new display position
    // after sorting.
    const int currentRow = current_ >= 0 ? order_[current_] : -1;
    ApplySort();
    if (currentRow >= 0)
        current_ =
            static_cast<int>(std::find(order_.begin(), order_.end(), currentRow) - order_.begin());
    NotifyReset();
}

void Query::SetFilter(RowFilter filter) {
    ApplyFilter(std::move(filter), false);
}

void Query::NarrowFilter(RowFilter filter) {
    ApplyFilter(std::move(filter), true);
}

void Query::ApplyFilter(RowFilter filter, bool onlyShown) {
    LeaveEditForMove();
    filter_ = std::move(filter);
    // Set while closed, the filter is kept and takes effect at the next Open through ApplySort.
    if (!Active()) return;
    // ShowRows refills the shown rows, so they are handed over as a copy.
    if (onlyShown)
        ShowRows(std::vector<int>(order_));
    else
        ShowRows(all_);
    MoveToFirstShown();
    NotifyReset();
    DoAfterScroll();
}

void Query::ShowRows(const std::vector<int>& candidates) {
    // Without a filter every candidate is shown as given.
    if (!filter_) {
        order_ = candidates;
        return;
    }
    order_.clear();
    for (int row : candidates)
        if (filter_(rows_, row)) order_.push_back(row);
}

// Example: "BYear DESC, FName" yields BYear descending, then FName ascending. Any direction word
// but DESC, or none, means ascending, and BMonth gets the StoredMonth kind.
void Query::ApplySort() {
    std::vector<SortKey> keys;
    std::istringstream parts(sort_);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::istringstream words(part);
        std::string name, direction;
        words >> name >> direction;
        const int column = FindField(name);
        if (column >= 0)
            keys.push_back({column, SameName(direction, "DESC"),
                            SameName(name, "BMonth") ? SortKind::StoredMonth : SortKind::Plain});
    }
    // Without a sort the rows stand as placed or as fetched, rows inserted since at the end.
    if (keys.empty() && placement_) {
        // Rows appended after the Open have no entry in places_ and get the largest place, so they
        // sort last. Equal places keep fetch order.
        const auto place = [this](int row) {
            return static_cast<std::size_t>(row) < places_.size()
                       ? places_[static_cast<std::size_t>(row)]
                       : std::numeric_limits<std::int64_t>::max();
        };
        std::sort(all_.begin(), all_.end(), [&place](int a, int b) {
            const std::int64_t pa = place(a), pb = place(b);
            return pa != pb ? pa < pb : a < b;
        });
    } else if (keys.empty()) {
        // Fetch order is ascending rows_ index, which puts inserted rows at the end.
        std::sort(all_.begin(), all_.end());
    } else {
        SortRows(rows_, keys, all_);
    }
    // The filter is re-run over the whole new order.
    ShowRows(all_);
}

// Keeps the unfiltered order in step with a row inserted at a display position: the row goes
// before the row shown after it, or after the row shown before it.
void Query::AddToAll(int position) {
    // Example: order_ [5,2,9] after inserting row 10 at position 1 is [5,10,2,9], so row 10 goes
    // before row 2 in all_. A row that is alone in order_ is appended.
    const int row = order_[position];
    auto next = all_.end();
    if (position + 1 < RecordCount()) {
        next = std::find(all_.begin(), all_.end(), order_[position + 1]);
    } else if (position > 0) {
        next = std::find(all_.begin(), all_.end(), order_[position - 1]);
        if (next != all_.end()) ++next;
    }
    all_.insert(next, row);
}

void Query::RemoveFromAll(int index) {
    // Takes a rows_ index, not a display position; an index not in all_ is ignored.
    const auto it = std::find(all_.begin(), all_.end(), index);
    if (it != all_.end()) all_.erase(it);
}

int Query::FindField(const std::string& name) const {
    for (std::size_t i = 0; i < fieldNames_.size(); ++i)
        if (SameName(fieldNames_[i], name)) return static_cast<int>(i);
    return -1;
}

SqlValue Query::ValueAt(int row, int column) const {
    // The row being edited shows its buffer, so grids see unsaved values. An out-of-range row
    // makes order_.at throw.
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && row == current_)
        return buffer_.at(column);
    const int index = order_.at(row);
    if (column < 0 || column >= FieldCount()) throw std::out_of_range("no such column");
    return rows_.Value(index, column);
}

std::optional<std::int64_t> Query::PlaceAt(int row) const {
    if (!placement_ || row < 0 || row >= RecordCount()) return std::nullopt;
    // The place is recomputed from the values as they stand now, not taken from places_.
    return placement_->Place(rows_, order_[static_cast<std::size_t>(row)]);
}

Field Query::FieldByName(const std::string& name) {
    const int column = FindField(name);
    if (column < 0) throw DataSetError("field not found: " + name);
    return Field(*this, column);
}

SqlValue Query::CurrentValue(int column) const {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_.at(column);
    if (current_ < 0) throw DataSetError("no current record");
    if (column < 0 || column >= FieldCount()) throw std::out_of_range("no such column");
    return rows_.Value(order_[current_], column);
}

void Query::SetBufferValue(int column, SqlValue value) {
    // changed_ marks the column so Post writes it; observers are told the current row changed.
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError("the data set is not in edit or insert mode");
    buffer_.at(column) = std::move(value);
    changed_.at(column) = true;
    if (!ControlsDisabled())
        for (DataSetObserver* o : observers_)
            o->RowChanged(current_);
}

void Query::SetState(DataSetState state) {
    // state_ is always updated, but data sources hear only of a state that differs from the one
    // last announced. EnableControls relies on this to catch them up.
    state_ = state;
    if (ControlsDisabled() || state_ == notifiedState_) return;
    notifiedState_ = state_;
    for (DataSource* s : std::vector<DataSource*>(sources_))
        s->StateChanged();
}

void Query::LeaveEditForMove() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
}

void Query::DoAfterScroll() {
    if (AfterScroll) AfterScroll(*this);
}

void Query::NotifyReset() {
    if (ControlsDisabled()) return;
    for (DataSetObserver* o : observers_)
        o->DataSetReset();
}

void Query::NotifyCurrent() {
    if (ControlsDisabled()) return;
    for (DataSetObserver* o : observers_)
        o->CurrentChanged(current_);
}

void Query::First() {
    if (!Active()) return;
    LeaveEditForMove();
    // On an empty set there is no current row and both Bof and Eof hold.
    current_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
    NotifyCurrent();
    DoAfterScroll();
}

void Query::Last() {
    if (!Active()) return;
    LeaveEditForMove();
    current_ = RecordCount() - 1;
    eof_ = true;
    bof_ = order_.empty();
    NotifyCurrent();
    DoAfterScroll();
}

// At the last row, Next only sets Eof, without notifying or running after-scroll. A
// First/!Eof()/Next loop therefore visits each shown row exactly once.
void Query::Next() {
    if (!Active()) return;
    LeaveEditForMove();
    if (current_ + 1 < RecordCount()) {
        ++current_;
        bof_ = eof_ = false;
        NotifyCurrent();
        DoAfterScroll();
    } else {
        eof_ = true;
    }
}

void Query::Prior() {
    if (!Active()) return;
    LeaveEditForMove();
    if (current_ > 0) {
        --current_;
        bof_ = eof_ = false;
        NotifyCurrent();
        DoAfterScroll();
    } else {
        bof_ = true;
    }
}

void Query::MoveTo(int row) {
    if (!Active() || row < 0 || row >= RecordCount()) return;
    if (row == current_) return;
    // Cancelling an insert removes a row; keep aiming at the same record.
    const int target = order_[row];
    LeaveEditForMove();
    const auto it = std::find(order_.begin(), order_.end(), target);
    if (it == order_.end()) return;
    current_ = static_cast<int>(it - order_.begin());
    bof_ = eof_ = false;
    NotifyCurrent();
    DoAfterScroll();
}

void Query::Edit() {
    if (!Active()) throw DataSetError("the data set is closed");
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // Editing an empty set starts an insert instead.
    if (order_.empty()) {
        Insert();
        return;
    }
    // The buffer starts as a copy of the stored row, and no column is marked changed yet.
    buffer_ = rows_.Row(order_[current_]);
    changed_.assign(fieldNames_.size(), false);
    SetState(DataSetState::Edit);
}

void Query::Insert() {
    if (!Active()) throw DataSetError("the data set is closed");
    LeaveEditForMove();
    // A blank row is appended to rows_ and inserted at the current position, or at 0 when there is
    // no current row. Its buffer starts with every column null.
    rows_.Append(std::vector<SqlValue>(fieldNames_.size()));
    insertedRow_ = rows_.Rows() - 1;
    const int position = current_ < 0 ? 0 : current_;
    order_.insert(order_.begin() + position, insertedRow_);
    AddToAll(position);
    current_ = position;
    bof_ = eof_ = false;
    buffer_.assign(fieldNames_.size(), SqlValue{});
    changed_.assign(fieldNames_.size(), false);
    if (!ControlsDisabled())
        for (DataSetObserver* o : observers_)
            o->RowInserted(position);
    NotifyCurrent();
    SetState(DataSetState::Insert);
    DoAfterScroll();
}

const std::string& Query::UpdateTable() {
    // The table name is cached until SetSQL; a statement with no usable FROM name makes every
    // write throw.
    if (!updateTable_) updateTable_ = TableOfStatement(sql_);
    if (updateTable_->empty()) throw DataSetError("the statement names no table to write to");
    return *updateTable_;
}

// Re-reads the saved row by IID and copies each column whose name the data set knows, so values
// the table filled in (such as IID) reach rows_. If no row comes back, the row stays as buffered.
void Query::ReloadRow(std::vector<SqlValue>& row, Bookmark iid) {
    SqlStatement statement = connection_->Database().Prepare(
        "SELECT * FROM " + QuoteName(UpdateTable()) + " WHERE IID=?");
    statement.Bind(1, iid);
    if (!statement.Step()) return;
    for (int c = 0; c < statement.ColumnCount(); ++c) {
        const int column = FindField(statement.ColumnName(c));
        if (column >= 0) row[column] = statement.Column(c);
    }
}

void Query::Post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (!connection_ || !connection_->Connected())
        throw SqlError(SQLITE_MISUSE, "the connection is not open");
    SqlDatabase& db = connection_->Database();
    std::vector<int> columns;
    for (int c = 0; c < FieldCount(); ++c)
        if (changed_[c]) columns.push_back(c);

    if (state_ == DataSetState::Edit) {
        if (!columns.empty()) {
            if (keyColumn_ < 0) throw DataSetError("the data set has no IID column");
            // Example: with FName and BYear changed this builds UPDATE "BirthDay" SET
            // "FName"=?,"BYear"=? WHERE IID=?, binding the buffer values as 1 and 2 and the stored
            // IID as 3.
            std::string sql = "UPDATE " + QuoteName(UpdateTable()) + " SET ";
            for (std::size_t i = 0; i < columns.size(); ++i)
                sql += (i ? "," : "") + QuoteName(fieldNames_[columns[i]]) + "=?";
            sql += " WHERE IID=?";
            SqlStatement statement = db.Prepare(sql);
            int index = 1;
            for (int c : columns)
                statement.Bind(index++, buffer_[c]);
            statement.Bind(index, rows_.Value(order_[current_], keyColumn_));
            statement.Step();
        }
        // Even an edit with no changed column ends by writing the buffer into rows_ and returning
        // to Browse.
        rows_.Assign(order_[current_], buffer_);
    } else {
        std::string sql = "INSERT INTO " + QuoteName(UpdateTable());
        // An insert that set no column uses the table's defaults for every column.
        if (columns.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                names += (i ? "," : "") + QuoteName(fieldNames_[columns[i]]);
                marks += i ? ",?" : "?";
            }
            sql += "(" + names + ") VALUES(" + marks + ")";
        }
        SqlStatement statement = db.Prepare(sql);
        int index = 1;
        for (int c : columns)
            statement.Bind(index++, buffer_[c]);
        statement.Step();
        std::vector<SqlValue> row = buffer_;
        ReloadRow(row, db.LastInsertRowId());
        rows_.Assign(order_[current_], row);
        insertedRow_ = -1;
    }
    buffer_.clear();
    changed_.clear();
    SetState(DataSetState::Browse);
    if (!ControlsDisabled())
        for (DataSetObserver* o : observers_)
            o->RowChanged(current_);
}

void Query::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // inBeforeCancel_ keeps a hook that calls Cancel itself from running the hook again; the flag
    // is cleared even when the hook throws.
    if (BeforeCancel && !inBeforeCancel_) {
        inBeforeCancel_ = true;
        try {
            BeforeCancel(*this);
        } catch (...) {
            inBeforeCancel_ = false;
            throw;
        }
        inBeforeCancel_ = false;
        // The hook may have saved or dropped the edit itself.
        if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    }
    const int row = current_;
    if (state_ == DataSetState::Insert) {
        RemoveFromAll(order_[current_]);
        order_.erase(order_.begin() + current_);
        rows_.PopBack(); // an inserted row is always the last one kept
        insertedRow_ = -1;
        // The position is clamped to the new last row, or -1 when the set is empty.
        if (current_ >= RecordCount()) current_ = RecordCount() - 1;
        eof_ = bof_ = order_.empty();
    }
    // This is read before SetState(Browse), which would make the Insert test false.
    const bool removed = state_ == DataSetState::Insert;
    buffer_.clear();
    changed_.clear();
    SetState(DataSetState::Browse);
    if (ControlsDisabled()) return;
    for (DataSetObserver* o : observers_) {
        if (removed)
            o->RowRemoved(row);
        else
            o->RowChanged(row);
    }
    if (removed) NotifyCurrent();
}

void Query::Delete() {
    if (!Active()) throw DataSetError("the data set is closed");
    // Deleting a row still being inserted drops it without touching the table.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (order_.empty()) throw DataSetError("the data set is empty");
    // A pending edit is discarded without the before-cancel hook.
    if (state_ == DataSetState::Edit) {
        buffer_.clear();
        changed_.clear();
        SetState(DataSetState::Browse);
    }
    if (keyColumn_ < 0) throw DataSetError("the data set has no IID column");
    // The rows_ entry stays in place and only leaves all_ and order_, so the other indexes stay
    // valid.
    const int index = order_[current_];
    SqlStatement statement =
        connection_->Database().Prepare("DELETE FROM " + QuoteName(UpdateTable()) + " WHERE IID=?");
    statement.Bind(1, rows_.Value(index, keyColumn_));
    statement.Step();

    const int row = current_;
    RemoveFromAll(index);
    order_.erase(order_.begin() + row);
    if (current_ >= RecordCount()) current_ = RecordCount() - 1;
    eof_ = bof_ = order_.empty();
    if (!ControlsDisabled()) {
        for (DataSetObserver* o : observers_)
            o->RowRemoved(row);
        NotifyCurrent();
    }
    DoAfterScroll();
}

bool Query::Modified() const {
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

std::optional<Query::Bookmark> Query::GetBookmark() const {
    if (keyColumn_ < 0 || current_ < 0) return std::nullopt;
    const SqlValue key = rows_.Value(order_[current_], keyColumn_);
    // A row whose IID is null, such as one not read back, has no bookmark.
    if (ValueIsNull(key)) return std::nullopt;
    return ValueAsInteger(key);
}

bool Query::GotoBookmark(Bookmark bookmark) {
    if (keyColumn_ < 0) return false;
    return Locate(fieldNames_[keyColumn_], bookmark);
}

bool Query::Locate(const std::string& field, const SqlValue& value) {
    const int column = FindField(field);
    if (column < 0 || !Active()) return false;
    // Searches only the shown rows, in display order, comparing stored values rather than an edit
    // buffer; rows the filter hides are never found.
    for (int row = 0; row < RecordCount(); ++row) {
        if (CompareValues(rows_.View(order_[row], column), ViewOf(value)) == 0) {
            if (row != current_) MoveTo(row);
            return true;
        }
    }
    return false;
}

void Query::EnableControls() {
    // Calls nest: only the enable matching the first disable resets listeners, and an enable with
    // no pending disable is ignored.
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    NotifyReset();
    NotifyCurrent();
    SetState(state_);
}

void Query::AddObserver(DataSetObserver* observer) {
    AddOnce(observers_, observer);
}

void Query::RemoveObserver(DataSetObserver* observer) {
    RemoveAll(observers_, observer);
}

void Query::Attach(DataSource* source) {
    AddOnce(sources_, source);
}

void Query::Detach(DataSource* source) {
    RemoveAll(sources_, source);
}

} // namespace tessaly::store
