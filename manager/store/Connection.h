// The connection the data module's queries share. Closing it closes every query on it, so no
// query reads a file that maintenance is about to replace.
#pragma once

#include "SqlCipher.h"

#include <string>
#include <vector>

namespace tessaly::store {

class Query;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database file with the password (empty: a plain file); throws SqlError.
    void Open(const std::string& path, const std::string& password,
              SqlDatabase::OpenMode mode = SqlDatabase::OpenMode::ReadWrite);
    void Close();
    bool Connected() const { return db_.IsOpen(); }
    SqlDatabase& Database() { return db_; }

private:
    friend class Query;
    void Attach(Query* query);
    void Detach(Query* query);

    SqlDatabase db_;
    std::vector<Query*> queries_;
};

} // namespace tessaly::store
