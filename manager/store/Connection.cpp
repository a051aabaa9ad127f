#include "Connection.h"

#include "Query.h"
#include "Registrations.h"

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

void Connection::Attach(Query* query) { AddOnce(queries_, query); }

void Connection::Detach(Query* query) { RemoveAll(queries_, query); }

} // namespace tessaly::store
