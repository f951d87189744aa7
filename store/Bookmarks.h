// Netscape bookmark files ("bookmarks.html"), which every browser exports and imports: the
// bookmarks read from one in file order (folders, separators and descriptions passed over), and
// such a file written from a flat list of bookmarks. All text is UTF-8.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trevalo::store {

struct Bookmark {
    std::string name;     // the link's text, entities decoded
    std::string address;  // its HREF, entities decoded; empty when the link had none

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// A file that is no bookmark file, or one cut short: the kind and the 1-based line where reading
// stopped, for the caller to word; what() is an English description.
class BookmarkFileError final : public std::runtime_error {
public:
    enum class Kind {
        NoDoctype,     // the file does not start with <!DOCTYPE NETSCAPE-Bookmark-file-1>
        NotUtf8,       // a byte sequence that is not UTF-8
        Unterminated,  // a tag, a comment or a link's text runs to the end of the file
    };

    BookmarkFileError(Kind kind, std::size_t line);

    Kind kind() const { return kind_; }
    std::size_t line() const { return line_; }

private:
    Kind kind_;
    std::size_t line_;
};

// Every <A> element of `html`, in file order. A byte-order mark is allowed; tags and attribute
// names are matched regardless of case, attribute values may be quoted either way or bare.
std::vector<Bookmark> ReadBookmarks(std::string_view html);

// A bookmark file with `bookmarks` in one folder, in order, as browsers write it.
std::string WriteBookmarks(std::span<const Bookmark> bookmarks);

}  // namespace trevalo::store
