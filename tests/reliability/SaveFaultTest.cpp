// Saves that fail for reasons that hold even for root: a full disk, no free inodes, a read-only
// file system, a directory in the file's place, a folder that has gone. The old file must survive
// byte for byte, nothing may be left behind, the error must name the file and the real reason,
// and saving must work again once the fault is gone.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "Scratch.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;
using store::LinkFileError;

const EntryList OldList = {store::MakeEntry("\xCF\xEE\xF7\xF2\xE0", "mail.example"),
                           store::MakeEntry("News", "http://news.example/")};
const std::string OldBytes = LinkFile::JoinLines(OldList);

// A list far too big for the small file systems below.
EntryList BigList() {
    return EntryList(4000, store::MakeEntry("big", std::string(200, 'x')));
}

std::string SaveError(LinkFile& file, const EntryList& list) {
    try {
        file.Save(list);
    } catch (const LinkFileError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string Expected(const fs::path& path, const char* reason) {
    return "Cannot create file \"" + path.string() + "\". " + reason;
}

// A small tmpfs mounted for one test; tests run as root, where mounting works.
class Tmpfs final {
public:
    Tmpfs(const fs::path& at, const std::string& options) : at_(at) {
        fs::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    ~Tmpfs() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    bool MakeReadOnly() const {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string error_;
};

struct MountFault {
    const char* name;
    const char* options;
    bool readOnly;
    bool smallListFits;  // whether a small list can still be saved: the program goes on working
    const char* reason;
};

TEST(SaveFault, FileSystemFaultsKeepTheOldFile) {
    const MountFault faults[] = {
        // The new content does not fit: the write fails half-way.
        {"disk full", "size=64k", false, true, "No space left on device"},
        // The temporary file cannot even be created (one inode is the root folder).
        {"no free inode", "size=4m,nr_inodes=2", false, false, "No space left on device"},
        {"read-only file system", "size=4m", true, false, "Read-only file system"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        const Tmpfs disk(dir.path() / "disk", fault.options);
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error()
                         << "); these faults need root and a system that allows mounting";
        LinkFile file(dir.path() / "disk" / "list.link");
        file.Save(OldList);
        if (fault.readOnly) {
            ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
        }

        EXPECT_EQ(SaveError(file, BigList()), Expected(file.path(), fault.reason));

        EXPECT_EQ(ReadBytes(file.path()), OldBytes);
        EXPECT_EQ(Listing(file.path().parent_path()), std::set<std::string>{"list.link"});
        EntryList loaded;
        file.Load(loaded);
        EXPECT_EQ(loaded, OldList);
        if (fault.smallListFits) {
            const EntryList small{store::MakeEntry("a", "b")};
            file.Save(small);
            EXPECT_EQ(ReadBytes(file.path()), LinkFile::JoinLines(small));
        }
    }
}

TEST(SaveFault, ListFileIsADirectory) {
    TempDir dir;
    LinkFile file(dir.path() / "list.link");
    fs::create_directory(file.path());
    WriteBytes(file.path() / "inside", OldBytes);

    EXPECT_EQ(SaveError(file, OldList), Expected(file.path(), "Is a directory"));

    EXPECT_TRUE(fs::is_directory(file.path()));
    EXPECT_EQ(ReadBytes(file.path() / "inside"), OldBytes);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"list.link"});
}

TEST(SaveFault, FolderRemovedUnderTheFile) {
    TempDir dir;
    LinkFile file(dir.path() / "gone" / "list.link");
    fs::create_directory(dir.path() / "gone");
    file.Save(OldList);
    fs::remove_all(dir.path() / "gone");

    EXPECT_EQ(SaveError(file, OldList), Expected(file.path(), "No such file or directory"));
    EXPECT_TRUE(Listing(dir.path()).empty());

    fs::create_directory(dir.path() / "gone");
    file.Save(OldList);
    EXPECT_EQ(ReadBytes(file.path()), OldBytes);
}

// The program addresses "list.link" relative to its working directory; that folder can be removed
// while it runs. No full path can be had then, so the message names the file as addressed.
TEST(SaveFault, WorkingDirectoryRemoved) {
    TempDir dir;
    const fs::path previous = fs::current_path();
    fs::create_directory(dir.path() / "cwd");
    fs::current_path(dir.path() / "cwd");
    LinkFile file;
    file.Save(OldList);
    fs::remove_all(dir.path() / "cwd");

    const std::string message = SaveError(file, OldList);
    fs::current_path(previous);

    // Not a missing list: the folder it was to be in is gone.
    EXPECT_EQ(message, "Cannot create file \"list.link\". The folder it is in has been deleted");
    EXPECT_TRUE(Listing(dir.path()).empty());
}

}  // namespace
}  // namespace trevalo::reliability
