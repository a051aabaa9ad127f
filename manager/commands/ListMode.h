// ListMode: which rows the birthday list shows (the upcoming birthdays of the recent mode, a
// search, or the whole table) and what is kept between two fillings so that a keystroke only
// filters the rows read already.
#pragma once

#include <functional>
#include <string>

#include "ListSearch.h"

namespace tessaly {

class UserDialogs;
namespace store {
class TDM1;
}

class ListMode {
public:
    // `now` gives the present local date and time as a date value; empty: the system clock.
    ListMode(store::TDM1& dm, UserDialogs& dialogs, std::function<double()> now = {});

    struct Request {
        std::string keyword;  // empty while the search bar is hidden
        bool recent = false;  // the recent mode is on
        bool reread = true;   // read the rows from the file again, not only filter them
        bool quiet = false;   // a refresh nobody asked for says nothing of an empty recent list
        int notifyDays = 0;   // the recent mode's window in days
        std::string sortText; // the whole list's order
    };

    // Fills the data module's list query for `request`. `shown` runs once the rows are in place,
    // before anything is said about them (the window shows the count there).
    void Requery(const Request& request, const std::function<void()>& shown);
    // The same, keeping the current record current; one that is gone gives way to its neighbour.
    void RequeryKeepingRow(const Request& request, const std::function<void()>& shown);

private:
    store::TDM1& dm_;
    UserDialogs& dialogs_;
    std::function<double()> now_;
    store::ListSearch search_;
    double recentDay_ = -1; // the day the recent list was read for without a keyword
    std::string recentSql_; // the statement it was read with
};

} // namespace tessaly
