// The locks of a database open for writing, so that two writers never share
// a file:
//   - an exclusive lock on the database file itself (flock on a descriptor
//     of its own: a second writer fails whether it is another process or
//     another open in this one);
//   - Access's lock file beside it ("name.ldb" for .mdb files, "name.laccdb"
//     for .accdb), created with one entry (computer name, then "Admin", 32
//     bytes each) and held with a POSIX lock, which is how a lock file in
//     use by another program (Access over a shared folder, another copy of
//     this engine) shows: it cannot be locked. A lock file nobody holds is
//     left over from a program that stopped and is taken over.
// Released (the lock file removed) when the object is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "jet/error.h"

namespace jet {

// The file is in use by another writer; opening it read-only is still
// possible. code() is ErrorCode::Io.
class FileInUseError : public Error {
public:
    explicit FileInUseError(const std::string& message) : Error(ErrorCode::Io, message) {}
};

class WriterLock {
public:
    // Throws FileInUseError when another writer holds the file or its lock
    // file, jet::Error (Io) when the lock file cannot be made.
    static std::unique_ptr<WriterLock> acquire(const std::string& databasePath);
    // Runs `body` while holding the database file's lock, so that no writer
    // starts meanwhile; returns false without running it when a writer holds
    // the file (a journal beside it then belongs to a change under way).
    static bool whileNoWriter(const std::string& databasePath, const std::function<void()>& body);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    const std::string& lockFilePath() const { return lockFilePath_; }

private:
    WriterLock(int databaseFd, int lockFileFd, std::string lockFilePath)
        : databaseFd_(databaseFd), lockFileFd_(lockFileFd), lockFilePath_(std::move(lockFilePath)) {}
    int databaseFd_;
    int lockFileFd_;
    std::string lockFilePath_;
};

// "x.laccdb" beside "x.accdb" (and .accde, .accdr, .accdt), "x.ldb" beside
// any other name.
std::string lockFilePathFor(const std::string& databasePath);

}  // namespace jet
