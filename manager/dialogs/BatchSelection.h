// The work of the batch selection dialog over the list query: the ticks of column multiselcheck
// and the delete of the ticked rows. Every statement keeps the list's order and current row.
// Plain C++; the dialog only shows the list and calls these.
#pragma once

namespace tessaly {

class UserDialogs;
namespace store {
class TDM1;
}

class BatchSelection {
public:
    BatchSelection(store::TDM1& dm, UserDialogs& ui) : dm_(dm), ui_(ui) {}

    // Clears the ticks of every row of the table, also rows the list does not show.
    bool UntickAll();
    // Inverts the tick of the list's row at this position, which becomes the current row.
    bool Toggle(int row);
    // Ticks, or inverts the ticks of, the rows the list shows.
    bool TickShown();
    bool InvertShown();

    enum class DeleteOutcome { Declined, Deleted, Failed };
    // Asks, then deletes every ticked row. Failed after telling the user: nothing was deleted.
    DeleteOutcome DeleteTicked();

private:
    // Runs one statement with the list closed and reopens it on the same row; false (after a
    // message) when the statement was refused or failed.
    bool Wrapped(const char* sql, bool withShownKeys, const char* failure);

    store::TDM1& dm_;
    UserDialogs& ui_;
};

} // namespace tessaly
