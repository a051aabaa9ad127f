// A data set over one SELECT: the statement with its bound parameters, the fetched rows in a
// client-side order and filter, the current row and the browse/edit/insert states with the hooks
// the record panel and the grid rely on. Rows are kept once, compactly (RowStore); a grid model
// reads them through RecordCount/FieldCount/ValueAt and follows changes through a
// DataSetObserver.
//
// Edits are written back to the table the statement selects from (the first "FROM name"),
// identified by the key column IID, which also serves as the bookmark.
#pragma once

#include "Connection.h"
#include "RowStore.h"
#include "SqlCipher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly::store {

class DataSource;
class Query;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A misuse of the data set (a field that does not exist, writing while browsing, editing an
// empty or closed set).
class DataSetError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What a grid model needs to hear. Rows are display positions (after sorting).
class DataSetObserver {
public:
    virtual ~DataSetObserver();
    virtual void DataSetReset() = 0;          // opened, closed, sorted, refilled
    virtual void RowChanged(int row) = 0;     // values of one row changed
    virtual void RowInserted(int row) = 0;    // a row appeared at this position
    virtual void RowRemoved(int row) = 0;     // the row at this position went away
    virtual void CurrentChanged(int row) = 0; // the current row moved (-1: none)
};

// One column of the current row (the edit buffer while editing or inserting).
class Field {
public:
    Field(Query& query, int column) : query_(&query), column_(column) {}
    const std::string& FieldName() const;
    SqlValue Value() const;
    std::string AsString() const;
    std::int64_t AsInteger() const;
    bool AsBoolean() const;
    bool IsNull() const;

    // Only in the edit and insert states.
    void SetValue(SqlValue value);
    void SetAsString(const std::string& text) { SetValue(text); }
    void SetAsInteger(std::int64_t number) { SetValue(number); }
    void SetAsBoolean(bool yes) { SetValue(std::int64_t{yes ? 1 : 0}); }
    void Clear() { SetValue(std::monostate{}); }

private:
    Query* query_;
    int column_;
};

// Places each row a statement fetched on a day number, for a result the statement's keys can only
// narrow down (the upcoming birthdays): a row without a place is left out, the others come in the
// order of their places unless a sort is set.
class RowPlacement {
public:
    virtual ~RowPlacement();
    // Called with the statement's columns known, before the rows are placed.
    virtual void FindColumns(const Query& query) = 0;
    virtual std::optional<std::int64_t> Place(const RowStore& rows, int row) = 0;
};

class Query {
public:
    using Hook = std::function<void(Query&)>;
    using Bookmark = std::int64_t;
    // Whether a fetched row (an index into the rows as fetched) is shown.
    using RowFilter = std::function<bool(const RowStore& rows, int row)>;

    explicit Query(Connection* connection = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void SetConnection(Connection* connection);
    Connection* GetConnection() const { return connection_; }

    // The statement and its parameters (numbered ?1.. or plain ?, in order). Changing the
    // statement closes the data set.
    void SetSQL(std::string sql);
    const std::string& SQL() const { return sql_; }
    void SetParameters(std::vector<SqlValue> parameters) { parameters_ = std::move(parameters); }
    void ClearParameters() { parameters_.clear(); }

    // Runs the SELECT and fetches every row; the current row is the first. Throws SqlError.
    void Open();
    // Runs a statement that returns no rows; the number of rows it changed.
    int ExecSQL();
    // Runs the statement either way: one that yields columns opens the data set as Open does,
    // any other runs as ExecSQL does.
    void Run();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }

    // A free number for the owner's use (the data module's busy flag).
    int Tag = 0;

    // Client-side order, for example "FName ASC" or "BYear DESC, FName"; applied now and at
    // every Open. Unknown column names are ignored. Empty: the statement's order. Texts sort in
    // pinyin order and BMonth puts a leap month after its regular month (SortOrder.h).
    void SetSort(std::string sortText);
    const std::string& Sort() const { return sort_; }

    // Placement of the fetched rows; applied at every Open. Changing the statement drops it.
    void SetPlacement(std::shared_ptr<RowPlacement> placement) {
        placement_ = std::move(placement);
    }
    const RowPlacement* Placement() const { return placement_.get(); }
    // The place of a shown row as its values stand now; nothing without a placement or when the
    // row has no place.
    std::optional<std::int64_t> PlaceAt(int row) const;

    // Client-side filter: only the rows it keeps are shown, in the sort order; applied now and at
    // every Open, moving to the first row shown. Rows inserted or changed while it is set stay
    // shown until it is set again. An empty filter shows every row.
    void SetFilter(RowFilter filter);
    // The same, where every row the new filter keeps is shown now (a longer search text): only
    // the rows shown are tested again.
    void NarrowFilter(RowFilter filter);
    bool Filtered() const { return static_cast<bool>(filter_); }

    // Rows and columns, for grids: rows in display order; the current row shows its edit buffer.
    int RecordCount() const { return static_cast<int>(order_.size()); }
    int FieldCount() const { return static_cast<int>(fieldNames_.size()); }
    const std::string& FieldName(int column) const { return fieldNames_.at(column); }
    int FindField(const std::string& name) const; // -1 when missing (names ignore ASCII case)
    SqlValue ValueAt(int row, int column) const;

    Field FieldByName(const std::string& name); // throws DataSetError when missing

    // Navigation. Moving off a row that is being edited or inserted cancels that edit first
    // (the before-cancel hook runs and may post it). After-scroll runs after every move.
    int RecNo() const { return current_; } // 0-based display position, -1 when empty
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return order_.empty(); }

    // Editing the current row, inserting a new row before it, and writing to the table.
    void Edit();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const;

    // Bookmarks are the IID of a row.
    std::optional<Bookmark> GetBookmark() const;
    bool GotoBookmark(Bookmark bookmark);
    // Moves to the first row whose column equals the value; false (no move) when none does.
    bool Locate(const std::string& field, const SqlValue& value);

    // While disabled, observers and data sources hear nothing; enabling again resets them.
    // Hooks on the data set itself (after-scroll, before-cancel) still run.
    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    Hook AfterScroll;
    Hook BeforeCancel;

    void AddObserver(DataSetObserver* observer);
    void RemoveObserver(DataSetObserver* observer);

private:
    friend class Field;
    friend class DataSource;
    friend class Connection;

    SqlStatement PrepareStatement();
    void Fetch(SqlStatement& statement);
    int StepToEnd(SqlStatement& statement);
    SqlValue CurrentValue(int column) const;
    void SetBufferValue(int column, SqlValue value);
    void SetState(DataSetState state);
    void ApplySort();
    void ApplyFilter(RowFilter filter, bool onlyShown);
    void ShowRows(const std::vector<int>& candidates);
    void MoveToFirstShown();
    void AddToAll(int position);
    void RemoveFromAll(int index);
    void LeaveEditForMove();
    void DoAfterScroll();
    void NotifyReset();
    void NotifyCurrent();
    void ReloadRow(std::vector<SqlValue>& row, Bookmark iid);
    const std::string& UpdateTable();
    void Bind(SqlStatement& statement) const;
    void Attach(DataSource* source);
    void Detach(DataSource* source);

    Connection* connection_ = nullptr;
    std::string sql_;
    std::vector<SqlValue> parameters_;
    std::string sort_;
    std::optional<std::string> updateTable_;
    RowFilter filter_;
    std::shared_ptr<RowPlacement> placement_;
    std::vector<std::int64_t> places_; // by fetched row, for the rows placed at the Open

    std::vector<std::string> fieldNames_;
    RowStore rows_;          // in fetch order; inserted rows at the end; deleted rows stay unused
    std::vector<int> all_;   // every row that is not deleted, in display order, filter aside
    std::vector<int> order_; // display position -> index into rows_
    int keyColumn_ = -1;

    DataSetState state_ = DataSetState::Inactive;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<SqlValue> buffer_;
    std::vector<bool> changed_;
    int insertedRow_ = -1; // index into rows_ of the row being inserted
    bool inBeforeCancel_ = false;

    int disableCount_ = 0;
    DataSetState notifiedState_ = DataSetState::Inactive;
    std::vector<DataSetObserver*> observers_;
    std::vector<DataSource*> sources_;
};

} // namespace tessaly::store
