// A list in a folder that another user controls: that user may swap folders on the way while a
// save runs, or make list.link a link to a file of the saving user's. No save may create or
// change a file outside the list's folder as it was first looked up, or give a file the other
// user's owner or permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/wait.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "Scratch.h"
#include "SyscallStops.h"
#include "store/Entry.h"
#include "store/LinkFile.h"
#include "test_support/OrdinaryUser.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;
using store::LinkFileError;
using ::trevalo::test::AsUser;
using ::trevalo::test::kOrdinaryGid;
using ::trevalo::test::kOrdinaryUid;

// Another ordinary user than the one the tests switch to; no account needs to exist for it.
constexpr uid_t kOtherUid = 65533;

void MakeFolder(const fs::path& path, uid_t owner, mode_t mode) {
    fs::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void MakeFile(const fs::path& path, const std::string& bytes, uid_t owner, mode_t mode) {
    WriteBytes(path, bytes);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void MakeLink(const fs::path& target, const fs::path& link, uid_t owner) {
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

void BecomeUser(uid_t uid) {
    if (uid == 0) return;
    if (::setgid(kOrdinaryGid) != 0 || ::setuid(uid) != 0) ::_exit(6);
}

EntryList NewList() {
    EntryList list;
    list.push_back(store::MakeEntry("new", "http://example.org/"));
    return list;
}

// The victim's list.link is their own link into a team folder; the folder it ends in belongs
// to the attacker, who can write the team folder. The moment the save reads the folder (the
// look for leftovers), the attacker moves that folder away and puts a link to the victim's home
// in its place, as inotify would let them.
TEST(HostileFolder, AFolderSwappedDuringASaveGetsNoFileOutside) {
    for (const uid_t victim : {uid_t{0}, kOrdinaryUid}) {
        SCOPED_TRACE(victim == 0 ? "saved by root" : "saved by an ordinary user");
        const uid_t attacker = victim == 0 ? kOrdinaryUid : kOtherUid;
        TempDir dir;
        const fs::path base = dir.path();
        ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
        MakeFolder(base / "home", victim, 0755);
        MakeFolder(base / "mine", victim, 0755);
        MakeFolder(base / "team", attacker, 0777);
        MakeFolder(base / "team" / "sub", attacker, 0777);
        for (int i = 0; i < 2000; ++i)
            WriteBytes(base / "team" / "sub" / ("f" + std::to_string(i)), "");
        MakeFile(base / "team" / "sub" / "list.link", "old\r\n", attacker, 0666);
        MakeLink("../team/sub/list.link", base / "mine" / "list.link", victim);

        bool swapped = false;
        const auto swap = [&](long call) {
            if (call != SYS_getdents64 || swapped) return;
            swapped = true;
            fs::rename(base / "team" / "sub", base / "team" / "sub.old");
            MakeLink(base / "home", base / "team" / "sub", attacker);
        };
        // The look after the rename may find the attacker's link on the way, and say so.
        const auto saveAsVictim = [&] {
            try {
                LinkFile(base / "mine" / "list.link").Save(NewList());
            } catch (const LinkFileError& e) {
                const std::string said = e.what();
                return said.find("/team/sub\" is a symbolic link of user") != said.npos ? 0 : 3;
            }
            return 0;
        };
        const StopOutcome save =
            RunUntilStop([&] { BecomeUser(victim); }, saveAsVictim, INT_MAX, swap);
        ASSERT_TRUE(swapped) << "the save never read a folder";
        EXPECT_EQ(save.exitStatus, 0);

        EXPECT_TRUE(Listing(base / "home").empty())
            << "a file appeared in the victim's home: " << *Listing(base / "home").begin();
        EXPECT_EQ(ReadBytes(base / "team" / "sub.old" / "list.link"),
                  LinkFile::JoinLines(NewList()));
        EXPECT_EQ(Listing(base / "team" / "sub.old").size(), 2001u);
        struct stat st {};
        ASSERT_EQ(::stat((base / "team" / "sub.old" / "list.link").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_EQ(st.st_uid, victim == 0 ? attacker : victim);
    }
}

struct ForeignLinkCase {
    const char* name;
    uid_t saver;
    uid_t linkOwner;
    bool dangling;      // the link names a file that does not exist yet
    bool folderLinked;  // the link is the list's folder, not list.link itself
};

// Root (or an ordinary user) starts the program in another user's folder, where list.link, or
// the folder it is in, is that user's link into a folder only the saving user may write.
TEST(HostileFolder, AnotherUsersLinkIsNeitherFollowedNorWrittenThrough) {
    const ForeignLinkCase cases[] = {
        {"root, a dangling link", 0, kOrdinaryUid, true, false},
        {"root, a link to its file", 0, kOrdinaryUid, false, false},
        {"root, a linked folder", 0, kOrdinaryUid, false, true},
        {"an ordinary user, a link to their file", kOrdinaryUid, kOtherUid, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path base = dir.path();
        ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
        MakeFolder(base / "private", c.saver, 0700);
        if (!c.dangling) MakeFile(base / "private" / "list.link", "secret\r\n", c.saver, 0600);
        MakeFolder(base / "theirs", c.linkOwner, 0755);
        fs::path list = base / "theirs" / "list.link";
        if (c.folderLinked) {
            MakeLink(base / "private", base / "theirs" / "folder", c.linkOwner);
            list = base / "theirs" / "folder" / "list.link";
        } else {
            MakeLink(base / "private" / "list.link", list, c.linkOwner);
        }
        const fs::path link = c.folderLinked ? list.parent_path() : list;

        // What each step of a start and a save said, as the saving user.
        const std::string said = AsUser(c.saver, [&] {
            std::string result;
            LinkFile file(list);
            EntryList loaded;
            for (const auto& [what, step] :
                 std::initializer_list<std::pair<const char*, std::function<void()>>>{
                     {"create", [&] { file.EnsureExists(); }},
                     {"load", [&] { file.Load(loaded); }},
                     {"save", [&] { file.Save(NewList()); }}}) {
                try {
                    step();
                    result += std::string(what) + ": done\n";
                } catch (const LinkFileError& e) {
                    result += std::string(what) + ": " + e.what() + "\n";
                }
            }
            return result;
        });
        const std::string owner =
            c.linkOwner == kOrdinaryUid ? "nobody (uid 65534)" : "with uid 65533";
        const std::string refusal = "\"" + link.string() + "\" is a symbolic link of user " + owner;
        for (const char* what : {"create: ", "load: ", "save: "}) {
            const auto at = said.find(what);
            ASSERT_NE(at, std::string::npos) << said;
            EXPECT_NE(said.find(refusal, at), std::string::npos)
                << what << " not refused as expected:\n"
                << said;
        }
        if (c.dangling) {
            EXPECT_TRUE(Listing(base / "private").empty());
        } else {
            EXPECT_EQ(Listing(base / "private"), std::set<std::string>{"list.link"});
            EXPECT_EQ(ReadBytes(base / "private" / "list.link"), "secret\r\n");
        }
    }
}

}  // namespace
}  // namespace trevalo::reliability
