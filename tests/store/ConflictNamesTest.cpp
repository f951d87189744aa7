// The names under which sync engines leave the losing version of list.link.
#include <gtest/gtest.h>

#include "store/ConflictNames.h"

namespace trevalo::store {
namespace {

TEST(ConflictNamesTest, EachEnginesCopiesAreKnownAndNothingElse) {
    struct Case {
        const char* name;
        bool copy;
    };
    // What an engine adds must sit between the stem "list" and the final ".link", so a copy's own
    // .tmp file doesn't count. A bare suffix after a hyphen passes only as a machine name in
    // capitals: the 14 characters of DESKTOP-1A2B3C are accepted, while the small letters of "old"
    // and a suffix of 25 characters are not. The stem is compared case by case, which rules out
    // LIST.
    const Case cases[] = {
        {"list.sync-conflict-20240102-030405-ABCDEFG.link", true},  // Syncthing
        {"list (Ann's conflicted copy 2024-01-02).link", true},     // Dropbox
        {"list (conflicted copy 2024-01-02 030405).link", true},    // Nextcloud
        {"list_conflict-20240102-030405.link", true},               // ownCloud
        {"list-DESKTOP-1A2B3C.link", true},                         // OneDrive
        {"list-LAPTOP.link", true},
        {"list.link", false},
        {"list.link.tmp-123-456", false},
        {"list.sync-conflict-20240102-030405-ABCDEFG.link.tmp", false},
        {"list.sync-conflict-2024-030405-ABCDEFG.link", false},       // date cut short
        {"other.sync-conflict-20240102-030405-ABCDEFG.link", false},  // another file's copy
        {"list (copy).link", false},
        {"list-old.link", false},  // a user's own name, in small letters
        {"list-THIS-NAME-IS-FAR-TOO-LONG.link", false},
        {"list.sync-conflict-20240102-030405-ABCDEFG.txt", false},
        {"LIST.sync-conflict-20240102-030405-ABCDEFG.link", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConflictCopyName(c.name, "list.link"), c.copy) << c.name;
}

TEST(ConflictNamesTest, AStateFilesCopyIsKnownByItsOwnName) {
    // Stem and extension come from the second argument, so the same patterns serve files other
    // than list.link.
    EXPECT_TRUE(IsConflictCopyName("0123456789abcdef.sync-conflict-20240102-030405-ABCDEFG.state",
                                   "0123456789abcdef.state"));
    // A file is not a copy of itself.
    EXPECT_FALSE(IsConflictCopyName("0123456789abcdef.state", "0123456789abcdef.state"));
}

}  // namespace
}  // namespace trevalo::store
