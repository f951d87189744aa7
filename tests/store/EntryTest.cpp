// Building entry lines and taking them apart for launching and for the editor.
#include <gtest/gtest.h>

#include <string>

#include "store/Entry.h"
#include "test_support/Cp1251Text.h"

namespace trevalo::store {
namespace {

using trevalo::test::Cp;
const std::string Sep(LinkSeparator);

TEST(Entry, SeparatorIsSeventySpacesAndABar) {
    ASSERT_EQ(LinkSeparator.size(), 71u);
    EXPECT_EQ(LinkSeparator.find_first_not_of(' '), 70u);
    EXPECT_EQ(LinkSeparator.back(), '|');
}

TEST(Entry, MakeEntryJoinsWithoutTrimming) {
    EXPECT_EQ(MakeEntry(Cp(u"Почта"), "mail.example"), Cp(u"Почта") + Sep + "mail.example");
    EXPECT_EQ(MakeEntry("", ""), Sep);
    EXPECT_EQ(MakeEntry(" a ", " b "), " a " + Sep + " b ");
}

struct Split {
    std::string line;
    std::string target;
    std::string editableName;
    std::string editableTarget;
};

TEST(Entry, TakingLinesApart) {
    const Split cases[] = {
        {MakeEntry(Cp(u"Почта"), "mail.example"), "mail.example", Cp(u"Почта") + " ",
         "mail.example"},
        {MakeEntry("", "C:\\x y\\z.txt"), "C:\\x y\\z.txt", " ", "C:\\x y\\z.txt"},
        {MakeEntry("a b", "t|u  v"), "t|u  v", "a b ", "t|u  v"},
        // Two spaces in a row cut the editable name after the first of them.
        {MakeEntry("a  b", "t"), "t", "a ", "t"},
        // A "|" in the name: the target is still the typed one.
        {MakeEntry("a|b", "t"), "t", "a|b ", "t"},
        {MakeEntry("|", ""), "", "| ", ""},
        {MakeEntry("n", ""), "", "n ", ""},
        // Name with spaces at its end still finds the separator that follows it.
        {MakeEntry("n ", "t"), "t", "n ", "t"},
        // Lines edited by hand, without the separator.
        {"name|target", "target", "name", "target"},
        {"na me|tar  get|x", "tar  get|x", "na me", "tar  get|x"},
        {"a  b|c", "c", "a ", "c"},
        {"no bar", "", "no bar", ""},
        {"|", "", "", ""},
        {"", "", "", ""},
        // A zero byte ends the line for every scan.
        {std::string("ab\0", 3) + Sep + "t", "", "ab", ""},
        {MakeEntry("ab", std::string("t\0u", 3)), "t", "ab ", "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(TargetOf(c.line), c.target);
        EXPECT_EQ(EditableName(c.line), c.editableName);
        EXPECT_EQ(EditableTarget(c.line), c.editableTarget);
    }
}

// Editing without retyping keeps the stored line stable after the first update.
TEST(Entry, RepeatedEditsStoreSeventyOneSpaces) {
    std::string line = MakeEntry(Cp(u"Почта"), "m");
    line = MakeEntry(EditableName(line), EditableTarget(line));
    EXPECT_EQ(line, Cp(u"Почта") + " " + Sep + "m");
    EXPECT_EQ(MakeEntry(EditableName(line), EditableTarget(line)), line);
    EXPECT_EQ(TargetOf(line), "m");
}

}  // namespace
}  // namespace trevalo::store
