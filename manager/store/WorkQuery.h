// One use of the data module's shared work query: runs a statement through RunSQL and frees the
// query again when the use ends, on every path, errors included.
#pragma once

#include "TDM1.h"

namespace tessaly::store {

class WorkQuery {
public:
    explicit WorkQuery(TDM1& dm) : dm_(dm) {}
    ~WorkQuery() {
        if (held_) dm_.ReleaseTempQuery(dm_.TempADOQuery);
    }
    WorkQuery(const WorkQuery&) = delete;
    WorkQuery& operator=(const WorkQuery&) = delete;

    // False when another use still holds the query (RunSQL has told the user).
    bool Run(const std::string& sql, std::vector<SqlValue> parameters = {}) {
        held_ = dm_.TempADOQuery.Tag != kTempQueryBusy;
        return dm_.RunSQL(dm_.TempADOQuery, sql, std::move(parameters));
    }
    Query& query() { return dm_.TempADOQuery; }

private:
    TDM1& dm_;
    bool held_ = false;
};

} // namespace tessaly::store
