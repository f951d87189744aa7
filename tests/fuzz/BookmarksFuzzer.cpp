// Fuzzes the bookmark files: arbitrary bytes are read as one (which either fails with the format's
// own error or gives bookmarks), what was read is written and must read back the same, and what
// an import adds to an empty list must export and import back to the same lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/Bookmarks.h"
#include "store/LinkTransfer.h"

namespace {

namespace store = trevalo::store;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<store::Bookmark> read;
    try {
        read = store::ReadBookmarks(bytes);
    } catch (const store::BookmarkFileError& e) {
        Check(e.line() >= 1, "an error names a line");
        return 0;
    }
    Check(store::ReadBookmarks(store::WriteBookmarks(read)) == read, "written bookmarks read back");

    const store::ImportPlan plan = store::PlanImport({}, read);
    Check(plan.bookmarks.size() == read.size(), "an outcome per bookmark");
    std::size_t added = 0;
    for (const auto& outcome : plan.bookmarks)
        if (outcome.outcome == store::ImportedBookmark::Outcome::Added) ++added;
    Check(added == plan.lines.size(), "a line per added bookmark");
    for (const std::string& line : plan.lines) {
        const store::LinkParts parts = store::PartsOf(line);
        Check(parts.name.size() <= store::MaxNameLength, "names cut to the editor's length");
        Check(!parts.target.empty(), "every line has a target");
    }
    const store::EntryList list(plan.lines);
    const auto again = store::PlanImport(
        {}, store::ReadBookmarks(store::WriteBookmarks(store::ToBookmarks(list))));
    Check(again.lines == plan.lines, "an imported list exports and imports back");
    return 0;
}
