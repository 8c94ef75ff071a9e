// Two writers never share a file: the second open for writing, in this
// process or another, is refused while readers still get in; Access's lock
// file stands beside a file open for writing and goes at close; a lock file
// another program holds keeps writers out, one left over is taken over; and
// a reader leaves alone the journal of a change another writer has under way.
#include "jet/file/writer_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/file/journal.h"
#include "jet/file/page_store.h"
#include "support/fixtures.h"

namespace jet {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<Database> openForWriting(const fs::path& path) {
    OpenOptions writable;
    writable.writable = true;
    return Database::open(path.string(), writable);
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriterLock, LockFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/shop.mdb", "/d/shop.ldb"},       {"/d/Shop.ACCDB", "/d/Shop.laccdb"},
        {"/d/app.accde", "/d/app.laccdb"},    {"/d/v.1/data", "/d/v.1/data.ldb"},
        {"relative.mde", "relative.ldb"},
    };
    for (const auto& [database, lock] : cases) EXPECT_EQ(lockFilePathFor(database), lock);
}

TEST(WriterLock, ASecondWriterIsRefusedAndReadersGetIn) {
    for (const char* fixture : {"V2000/testV2000.mdb", "V2010/testV2010.accdb"}) {
        SCOPED_TRACE(fixture);
        testing_support::TempDir dir;
        const fs::path path = dir.copy(fixture);
        const fs::path lockFile = lockFilePathFor(path.string());
        {
            std::shared_ptr<Database> writer = openForWriting(path);
            ASSERT_TRUE(fs::exists(lockFile));
            const std::vector<uint8_t> entry = bytesOf(lockFile);
            ASSERT_EQ(entry.size(), 64u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data()) + 32), "Admin");
            try {
                openForWriting(path);
                ADD_FAILURE() << "a second writer got in";
            } catch (const FileInUseError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Could not use '" + path.string() + "'; file already in use.");
            }
            EXPECT_FALSE(Database::open(path.string())->tables().empty());
        }
        EXPECT_FALSE(fs::exists(lockFile));
        EXPECT_NO_THROW(openForWriting(path));
    }
}

// A child process holds the lock file the way another program does.
TEST(WriterLock, ALockFileAnotherProgramHoldsKeepsWritersOut) {
    testing_support::TempDir dir;
    const fs::path path = dir.copy("V2000/testV2000.mdb");
    const std::string lockFile = lockFilePathFor(path.string());
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);  // else the read below never sees the parent let go
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        const char answer = locked ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char done;
        (void)!::read(release[0], &done, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    try {
        openForWriting(path);
        ADD_FAILURE() << "a writer got in beside another program's lock file";
    } catch (const FileInUseError& e) {
        EXPECT_NE(std::string(e.what()).find(lockFile), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Database::open(path.string())->tables().empty());
    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    // The program stopped and left its lock file behind: taken over.
    ASSERT_TRUE(fs::exists(lockFile));
    {
        std::shared_ptr<Database> writer = openForWriting(path);
        EXPECT_EQ(bytesOf(lockFile).size(), 64u);
    }
    EXPECT_FALSE(fs::exists(lockFile));
}

// Page 2 journalled and then overwritten, as a writer leaves it mid-change.
void leaveJournal(const fs::path& path) {
    auto files = posixFileSystem();
    PageStore store(files->open(path.string(), true), 4096);
    const std::vector<uint8_t> catalog = store.readRawPage(2);
    JournalWriter journal(*files, journalPathFor(path.string()), 4096,
                          files->open(path.string(), false)->size());
    journal.add(2, catalog);
    journal.seal();
    store.file().write(2 * 4096, std::vector<uint8_t>(4096, 0x5A));
}

TEST(WriterLock, AReaderLeavesALiveWritersJournalAlone) {
    testing_support::TempDir dir;
    const fs::path path = dir.copy("V2000/delTestV2000.mdb");
    const std::vector<uint8_t> original = bytesOf(path);
    const std::string journal = journalPathFor(path.string());
    {
        std::shared_ptr<Database> writer = openForWriting(path);
        leaveJournal(path);
        // The reader finds the half-written page and fails, or reads it;
        // either way the writer's journal stays.
        try {
            Database::open(path.string());
        } catch (const Error&) {
        }
        EXPECT_TRUE(fs::exists(journal));
    }
    // No writer now: the journal is a crash's, and the next open rolls it back.
    EXPECT_FALSE(Database::open(path.string())->tables().empty());
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(bytesOf(path), original);
}

}  // namespace
}  // namespace jet
