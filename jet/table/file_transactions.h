// One transaction in each file a change writes: the file a statement or a
// recordset works on and the back ends of the linked tables it changes.
// Each is begun where none is under way, so a change nested in a caller's
// transaction goes into it. Files cannot commit as one: they commit in
// the order they joined, each whole; dropped uncommitted, every one is
// rolled back and the table definitions read inside it are forgotten.
#pragma once

#include <memory>
#include <vector>

#include "jet/catalog/database.h"

namespace jet {

class FileTransactions {
public:
    FileTransactions() = default;
    ~FileTransactions();
    FileTransactions(const FileTransactions&) = delete;
    FileTransactions& operator=(const FileTransactions&) = delete;

    // Begins a transaction in `db` unless one is under way there (begun
    // here or by a caller). Throws what beginning one throws.
    void join(Database& db);
    void commit();

private:
    struct Joined {
        Database* db;
        std::unique_ptr<PageTransaction> transaction;
    };
    std::vector<Joined> joined_;
    bool committed_ = false;
};

}  // namespace jet
