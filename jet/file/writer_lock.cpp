#include "jet/file/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace jet {
namespace {

constexpr size_t kLockEntryField = 32;

[[noreturn]] void failIo(const std::string& what, const std::string& path) {
    throw Error(ErrorCode::Io, what + " '" + path + "': " + std::strerror(errno));
}

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A file system that keeps no locks (some network shares) cannot tell of
// another writer either; the file is then used without the lock.
bool locksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// A whole-file POSIX write lock, not waiting for it; false when another
// process holds a lock on the file.
bool lockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_SETLK, &lock) == 0 || locksUnsupported(errno);
}

// Access's entry of one user: the computer's name, then the user's.
std::vector<uint8_t> lockEntry() {
    std::vector<uint8_t> entry(2 * kLockEntryField, 0);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
    std::memcpy(entry.data(), host, std::min(std::strlen(host), kLockEntryField - 1));
    const char* user = "Admin";
    std::memcpy(entry.data() + kLockEntryField, user, std::strlen(user));
    return entry;
}

std::string inUseMessage(const std::string& path) {
    return "Could not use '" + path + "'; file already in use.";
}

}  // namespace

std::string lockFilePathFor(const std::string& databasePath) {
    const size_t slash = databasePath.rfind('/');
    const size_t dot = databasePath.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExtension ? databasePath.substr(0, dot) : databasePath;
    const std::string extension = hasExtension ? lowered(databasePath.substr(dot)) : std::string();
    const bool ace = extension == ".accdb" || extension == ".accde" || extension == ".accdr" ||
                     extension == ".accdt";
    return base + (ace ? ".laccdb" : ".ldb");
}

std::unique_ptr<WriterLock> WriterLock::acquire(const std::string& databasePath) {
    const int databaseFd = ::open(databasePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (databaseFd < 0) {
        if (errno == ENOENT) throw Error(ErrorCode::Io, "Could not find file '" + databasePath + "'.");
        failIo("Could not open", databasePath);
    }
    if (::flock(databaseFd, LOCK_EX | LOCK_NB) != 0 && !locksUnsupported(errno)) {
        const int error = errno;
        ::close(databaseFd);
        if (error == EWOULDBLOCK) throw FileInUseError(inUseMessage(databasePath));
        errno = error;
        failIo("Could not lock", databasePath);
    }

    const std::string lockPath = lockFilePathFor(databasePath);
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        const int error = errno;
        ::close(databaseFd);
        errno = error;
        failIo("Could not make the lock file", lockPath);
    }
    if (!lockWhole(lockFd)) {
        ::close(lockFd);
        ::close(databaseFd);
        throw FileInUseError("'" + databasePath +
                             "' is in use by another program (it holds the lock file '" +
                             lockPath + "').");
    }
    // Ours now, whether new or left over: one entry, this user's.
    const std::vector<uint8_t> entry = lockEntry();
    if (::ftruncate(lockFd, 0) != 0 ||
        ::pwrite(lockFd, entry.data(), entry.size(), 0) != static_cast<ssize_t>(entry.size())) {
        const int error = errno;
        ::unlink(lockPath.c_str());
        ::close(lockFd);
        ::close(databaseFd);
        errno = error;
        failIo("Could not write the lock file", lockPath);
    }
    return std::unique_ptr<WriterLock>(new WriterLock(databaseFd, lockFd, lockPath));
}

bool WriterLock::whileNoWriter(const std::string& databasePath,
                               const std::function<void()>& body) {
    const int fd = ::open(databasePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failIo("Could not open", databasePath);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !locksUnsupported(errno)) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return false;
        errno = error;
        failIo("Could not lock", databasePath);
    }
    try {
        body();
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);  // and with it the lock
    return true;
}

WriterLock::~WriterLock() {
    // Removed while still locked, so nobody takes over a file about to go.
    ::unlink(lockFilePath_.c_str());
    ::close(lockFileFd_);
    ::close(databaseFd_);
}

}  // namespace jet
