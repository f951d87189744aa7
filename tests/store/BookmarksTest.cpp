// Bookmark files as browsers write them, read and written; what an import adds to a list; a list
// exported and imported again; the two changes an import and an undone delete save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookmarkFixtures.h"
#include "LinkFileFixture.h"
#include "store/Bookmarks.h"
#include "store/Entry.h"
#include "store/LinkTransfer.h"

namespace trevalo::store {
namespace {

using Outcome = ImportedBookmark::Outcome;

// Turns a UTF-8 literal into the code page bytes that list lines hold. A character the code page
// lacks fails the calling test but doesn't stop it, so the comparison that follows still runs on
// whatever bytes came back.
std::string Cp1251(std::string_view utf8) {
    const Cp1251Result result = Utf8ToCp1251(utf8);
    EXPECT_FALSE(result.refused) << utf8;
    return result.bytes;
}

// The reader reports what stands in the file and judges nothing: the place: query, the Japanese
// name, the overlong name and the empty one all come back whole. Turning entries down, shortening
// names and filling in missing ones is left to PlanImport, which a later test runs on the same
// Firefox fixture.
TEST(BookmarksTest, ReadsBrowsersExportsInFileOrder) {
    const std::vector<Bookmark> firefox = {
        {"Новости & погода", "https://news.example/?a=1&b=2"},
        {"Recent Tags", "place:sort=8&maxResults=10"},
        {"Почта", "https://mail.example/"},
        {"日本語のページ", "https://wiki.example/%E6%97%A5"},
        {"Wiki", "https://wiki.example/日本"},
        {"Очень длинное имя закладки, которое не помещается", "https://long.example/"},
        {"", "https://untitled.example/page"},
    };
    EXPECT_EQ(ReadBookmarks(fixtures::kFirefox), firefox);
    const std::vector<Bookmark> chrome = {
        {"Example \"quoted\" <tag>", "https://www.example.org/"},
        {"report.pdf", "file:///home/user/Documents/report.pdf"},
        {"Smile 😀", "https://emoji.example/"},
        {"Café №5", "https://xn--80ak6aa92e.example/"},
    };
    EXPECT_EQ(ReadBookmarks(fixtures::kChrome), chrome);
}

TEST(BookmarksTest, TagsAttributesAndEntities) {
    // Every case is read behind a byte order mark, two spaces and a doctype in small letters, so
    // each also shows that none of these keeps the file from being recognised.
    const std::string head = "\xEF\xBB\xBF  <!doctype netscape-bookmark-file-1>\n<DL>";
    // In the entity case, &#1055; and &#x44F; give the two letters Пя, while &AMP; and &unknown;
    // stay as typed because entity names must match exactly, case included. A zero or a lone
    // surrogate is no character, so &#0; and &#xD800; each become U+FFFD.
    const struct {
        const char* html;
        Bookmark expected;
    } cases[] = {
        {"<dt><a href='https://a.example/'>single quotes</a>",
         {"single quotes", "https://a.example/"}},
        {"<DT><A ADD_DATE=1 HREF=https://b.example/?x>bare</A >", {"bare", "https://b.example/?x"}},
        {"<DT><A TITLE=\"a > b\" HREF = \"https://c.example/\">quoted &gt;</A>",
         {"quoted >", "https://c.example/"}},
        {"<!-- <A HREF=\"https://hidden.example/\">in a comment</A> --><A HREF=\"x\">y</A>",
         {"y", "x"}},
        {"<A HREF=\"u\">&#1055;&#x44F; &AMP; &unknown; & &#0; &#xD800;&nbsp;</A>",
         {"Пя &AMP; &unknown; & \uFFFD \uFFFD\u00A0", "u"}},
        {"<A NAME=\"anchor\">no address</A>", {"no address", ""}},
    };
    for (const auto& c : cases) {
        const auto read = ReadBookmarks(head + c.html);
        // Stops the test here if the count is off, since the checks below index the first element.
        ASSERT_EQ(read.size(), 1u) << c.html;
        EXPECT_EQ(read[0].name, c.expected.name) << c.html;
        EXPECT_EQ(read[0].address, c.expected.address) << c.html;
    }
}

TEST(BookmarksTest, RefusesWhatIsNoBookmarkFile) {
    const std::string head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL>\n";
    const struct {
        std::string html;
        BookmarkFileError::Kind kind;
        std::size_t line;
    } cases[] = {
        {"", BookmarkFileError::Kind::NoDoctype, 1},
        {"<html><body><a href=\"x\">y</a></body></html>", BookmarkFileError::Kind::NoDoctype, 1},
        {head + "<A HREF=\"x\">\xC0\xAF</A>", BookmarkFileError::Kind::NotUtf8, 3},
        {head + "<A HREF=\"x\">\xD0</A>", BookmarkFileError::Kind::NotUtf8, 3},
        {head + "\n<A HREF=\"x\">no end", BookmarkFileError::Kind::Unterminated, 4},
        {head + "<A HREF=\"x>y</A>\n", BookmarkFileError::Kind::Unterminated, 3},
        {head + "<DT><A HREF=\"x\"", BookmarkFileError::Kind::Unterminated, 3},
        {head + "<!-- open", BookmarkFileError::Kind::Unterminated, 3},
    };
    for (const auto& c : cases) {
        try {
            ReadBookmarks(c.html);
            // Reached only when nothing was thrown; an exception of another type isn't caught
            // below and fails the test by itself.
            ADD_FAILURE() << "read: " << c.html;
        } catch (const BookmarkFileError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.html;
            EXPECT_EQ(e.line(), c.line) << c.html;
        }
    }
}

TEST(BookmarksTest, WrittenFileReadsBackExactly) {
    const std::vector<Bookmark> bookmarks = {
        {"Почта & \"новости\" <b>", "https://mail.example/?a=1&b=\"2\""},
        {"  spaced  |bar ", "C:\\Program Files\\x.exe"},
        {"", ""},
    };
    const std::string html = WriteBookmarks(bookmarks);
    // The reader refuses a file without this doctype. The charset is checked separately because
    // the reader accepts files that lack it, as the heads in the tests above do, so reading back
    // wouldn't reveal its absence.
    EXPECT_TRUE(html.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_NE(html.find("charset=UTF-8"), std::string::npos);
    EXPECT_EQ(ReadBookmarks(html), bookmarks);
}

TEST(BookmarksTest, ImportAddsWhatTheListLacksAsTheEditorWould) {
    const EntryList list = {MakeEntry(Cp1251("Почта"), "https://mail.example/")};
    const ImportPlan plan = PlanImport(list, ReadBookmarks(fixtures::kFirefox));

    // There is one row per bookmark read, in file order, added or not. `refused` holds the first
    // character that could not be stored, or 0. An added bookmark is reported with the name it
    // will be stored under: the long one is cut to 30 characters, and the untitled one takes its
    // address as its name.
    const struct {
        Outcome outcome;
        const char* name;
        std::uint32_t refused;
    } expected[] = {
        {Outcome::Added, "Новости & погода", 0},
        {Outcome::BrowserQuery, "Recent Tags", 0},
        {Outcome::AlreadyThere, "Почта", 0},
        {Outcome::NameNotStorable, "日本語のページ", U'日'},
        {Outcome::AddressNotStorable, "Wiki", U'日'},
        {Outcome::Added, "Очень длинное имя закладки, ко", 0},
        {Outcome::Added, "https://untitled.example/page", 0},
    };
    ASSERT_EQ(plan.bookmarks.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.bookmarks.size(); ++i) {
        EXPECT_EQ(plan.bookmarks[i].outcome, expected[i].outcome) << i;
        EXPECT_EQ(plan.bookmarks[i].bookmark.name, expected[i].name) << i;
        EXPECT_EQ(plan.bookmarks[i].refused, expected[i].refused) << i;
    }
    // Only the three added bookmarks yield lines, already in code page bytes and in the order of
    // the file.
    const std::vector<std::string> lines = {
        MakeEntry(Cp1251("Новости & погода"), "https://news.example/?a=1&b=2"),
        MakeEntry(Cp1251("Очень длинное имя закладки, ко"), "https://long.example/"),
        MakeEntry("https://untitled.example/page", "https://untitled.example/page"),
    };
    EXPECT_EQ(plan.lines, lines);
}

TEST(BookmarksTest, LineBreaksAndZerosAreNotStorable) {
    // The explicit length 5 keeps the zero byte, which building the string from the bare literal
    // would drop.
    const Bookmark bookmarks[] = {{"two\nlines", "https://a.example/"},
                                  {"name", "https://b.example/\r"},
                                  {std::string("zero\0", 5), "https://c.example/"}};
    const ImportPlan plan = PlanImport({}, bookmarks);
    EXPECT_TRUE(plan.lines.empty());
    EXPECT_EQ(plan.bookmarks[0].outcome, Outcome::NameNotStorable);
    EXPECT_EQ(plan.bookmarks[0].refused, U'\n');
    EXPECT_EQ(plan.bookmarks[1].outcome, Outcome::AddressNotStorable);
    // An added bookmark carries 0 here too, so this value alone can't show a refusal; the empty
    // `lines` above does.
    EXPECT_EQ(plan.bookmarks[2].refused, 0u);
}

// Exported and imported into an empty list, every line the editor can make comes back byte for
// byte, also two links to one address.
TEST(BookmarksTest, ExportedListImportsBackByteForByte) {
    // Two entries share the news.example address under different names, so an import that took the
    // address alone for a duplicate would lose one. The name of 30 letters is exactly at the limit
    // and must not be cut.
    const EntryList list = {
        MakeEntry(Cp1251("Почта"), "https://mail.example/?a=1&b=<2>"),
        // An updated entry keeps the name's one trailing space: 71 spaces before the bar.
        MakeEntry(Cp1251("Новости "), "https://news.example/"),
        MakeEntry("a|b", "/home/user/file with spaces.pdf"),
        MakeEntry("\x98\xA0\xB9\xFF", "C:\\Users\\x\\\xC4\xEE\xEA.txt"),
        MakeEntry(std::string(30, 'n'), "https://news.example/"),
        MakeEntry("tab\there", "\"quoted\""),
    };
    const auto back = ReadBookmarks(WriteBookmarks(ToBookmarks(list)));
    const ImportPlan plan = PlanImport({}, back);
    // Joining both sides compares them as the bytes a saved file would hold.
    EXPECT_EQ(LinkFile::JoinLines(EntryList(plan.lines)), LinkFile::JoinLines(list));
}

TEST(BookmarksTest, PartsOfStoredLines) {
    // The full separator, 70 spaces and a bar, is what divides a line; a space beyond those 70
    // belongs to the name, and later bars belong to the target. Without it the first bar divides.
    // A zero byte ends the line, so in the last case the separator after it is not seen and the
    // target is empty.
    const struct {
        std::string entry;
        std::string name;
        std::string target;
    } cases[] = {
        {MakeEntry("name", "target"), "name", "target"},
        {MakeEntry("name ", "target"), "name ", "target"},
        {MakeEntry("", "target|with|bars"), "", "target|with|bars"},
        {"hand|edited", "hand", "edited"},
        {"no bar at all", "no bar at all", ""},
        {std::string("ze\0ro", 5) + std::string(LinkSeparator) + "t", "ze", ""},
    };
    for (const auto& c : cases) {
        const LinkParts parts = PartsOf(c.entry);
        EXPECT_EQ(parts.name, c.name) << c.entry;
        EXPECT_EQ(parts.target, c.target) << c.entry;
    }
}

// An import's lines and a delete put back are each one save that keeps another program's lines.
TEST_F(LinkFileTest, AppendAllAndInsertMergeWithOutsideChanges) {
    Write(Path(), "a|1\r\nb|2\r\nc|3\r\n");
    LinkFile file(Path());
    EntryList list;
    file.Load(list);

    // Commit returns false because the file still holds what was loaded; it returns true below,
    // where the file was rewritten in between.
    EXPECT_FALSE(file.Commit(list, Change::Insert(1, "x|9")));
    EXPECT_EQ(Read(Path()), "a|1\r\nx|9\r\nb|2\r\nc|3\r\n");

    // The other program's d|4 is unknown to `list`, so the new lines must land after it rather
    // than overwrite it.
    Write(Path(), "a|1\r\nx|9\r\nb|2\r\nc|3\r\nd|4\r\n");
    EXPECT_TRUE(file.Commit(list, Change::AppendAll({"e|5", "f|6"})));
    EXPECT_EQ(Read(Path()), "a|1\r\nx|9\r\nb|2\r\nc|3\r\nd|4\r\ne|5\r\nf|6\r\n");

    // Put back at its place, or at the end of a list another program shortened meanwhile.
    Write(Path(), "a|1\r\n");
    // Place 5 existed in the seven lines saved before, but the file now has one, so the line goes
    // to its end.
    EXPECT_TRUE(file.Commit(list, Change::Insert(5, "g|7")));
    EXPECT_EQ(Read(Path()), "a|1\r\ng|7\r\n");
    EXPECT_EQ(list, (std::vector<std::string>{"a|1", "g|7"}));

    // Nothing changed outside this time, so place 3 in a list of two lines is the caller's
    // mistake: it throws and leaves the file untouched.
    EXPECT_THROW(file.Commit(list, Change::Insert(3, "h|8")), LinkFileError);
    EXPECT_EQ(Read(Path()), "a|1\r\ng|7\r\n");
}

}  // namespace
}  // namespace trevalo::store
