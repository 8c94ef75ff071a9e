#include "jet/table/file_transactions.h"

namespace jet {

void FileTransactions::join(Database& db) {
    if (db.pages().inTransaction()) return;
    joined_.push_back({&db, std::make_unique<PageTransaction>(db.pages())});
}

void FileTransactions::commit() {
    for (Joined& j : joined_) j.transaction->commit();
    committed_ = true;
}

FileTransactions::~FileTransactions() {
    if (committed_) return;
    for (auto j = joined_.rbegin(); j != joined_.rend(); ++j) {
        j->transaction.reset();
        // The editors read definitions again as they wrote; what they read
        // is undone with the pages.
        for (const CatalogObject* o : j->db->tables(true)) j->db->forgetTableDef(o->tdefPage());
    }
}

}  // namespace jet
