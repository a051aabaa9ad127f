#include "Connection.h"

#include "Query.h"

#include <algorithm>

namespace tessaly::store {

Connection::~Connection() {
    Close();
    for (Query* q : std::vector<Query*>(queries_)) q->SetConnection(nullptr);
}

void Connection::Open(const std::string& path, const std::string& password,
                      SqlDatabase::OpenMode mode) {
    Close();
    db_.Open(path, password, mode);
}

void Connection::Close() {
    for (Query* q : queries_) q->Close();
    db_.Close();
}

void Connection::Attach(Query* query) {
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end())
        queries_.push_back(query);
}

void Connection::Detach(Query* query) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

} // namespace tessaly::store
