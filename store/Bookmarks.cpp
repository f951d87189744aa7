// The format is HTML of a fixed shape rather than a document: a tag scanner that knows quoted
// attribute values, comments and the few entities browsers write is all it takes.
#include "Bookmarks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "Utf8.h"

namespace trevalo::store {
namespace {

constexpr std::string_view kDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Describe(BookmarkFileError::Kind kind, std::size_t line) {
    std::string what;
    switch (kind) {
        case BookmarkFileError::Kind::NoDoctype:
            what = "not a bookmark file (no <!DOCTYPE NETSCAPE-Bookmark-file-1>)";
            break;
        case BookmarkFileError::Kind::NotUtf8:
            what = "not UTF-8";
            break;
        case BookmarkFileError::Kind::Unterminated:
            what = "cut short";
            break;
    }
    return what + " at line " + std::to_string(line);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    for (std::size_t i = from; i + what.size() <= text.size(); ++i)
        if (EqualNoCase(text.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

// The entities browsers write, and numeric references; anything else stays as it is, as HTML
// leaves an unknown entity.
std::string DecodeEntities(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed = {{
        {"amp", "&"},
        {"lt", "<"},
        {"gt", ">"},
        {"quot", "\""},
        {"apos", "'"},
        {"nbsp", "\xC2\xA0"},
    }};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        out.append(text.substr(i, amp - i));
        if (amp == std::string_view::npos) break;
        i = amp + 1;
        const std::size_t semicolon = text.find(';', i);
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out.push_back('&');
            continue;
        }
        const std::string_view body = text.substr(i, semicolon - i);
        std::optional<std::uint32_t> code;
        if (body.size() > 1 && body[0] == '#') {
            const bool hex = body[1] == 'x' || body[1] == 'X';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            bool valid = !digits.empty();
            for (const char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') digit = Lower(c) - 'a' + 10;
                if (digit < 0) valid = false;
                if (!valid) break;
                value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (valid) code = value;
        } else {
            const auto named =
                std::find_if(kNamed.begin(), kNamed.end(),
                             [body](const auto& entity) { return entity.first == body; });
            if (named != kNamed.end()) {
                out.append(named->second);
                i = semicolon + 1;
                continue;
            }
        }
        if (!code) {
            out.push_back('&');
            continue;
        }
        AppendUtf8(out, IsScalarValue(*code) && *code != 0 ? *code : 0xFFFD);
        i = semicolon + 1;
    }
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

class Scanner {
public:
    explicit Scanner(std::string_view html) : html_(html) {}

    std::vector<Bookmark> Read() {
        if (html_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
        while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
        if (!EqualNoCase(html_.substr(pos_, kDoctype.size()), kDoctype))
            throw BookmarkFileError(BookmarkFileError::Kind::NoDoctype, LineAt(pos_));
        pos_ += kDoctype.size();

        std::vector<Bookmark> bookmarks;
        while ((pos_ = html_.find('<', pos_)) != std::string_view::npos) {
            const std::size_t start = pos_;
            if (html_.substr(pos_).starts_with("<!--")) {
                const std::size_t end = html_.find("-->", pos_ + 4);
                if (end == std::string_view::npos) Unterminated(start);
                pos_ = end + 3;
                continue;
            }
            ++pos_;
            const bool closing = pos_ < html_.size() && html_[pos_] == '/';
            if (closing) ++pos_;
            const std::size_t nameStart = pos_;
            while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '>' &&
                   html_[pos_] != '/')
                ++pos_;
            const std::string_view name = html_.substr(nameStart, pos_ - nameStart);
            std::optional<std::string> href;
            ReadAttributes(start, href);
            if (closing || !EqualNoCase(name, "a")) continue;

            const std::size_t textEnd = FindNoCase(html_, "</a", pos_);
            if (textEnd == std::string_view::npos) Unterminated(start);
            const std::size_t afterEnd = html_.find('>', textEnd);
            if (afterEnd == std::string_view::npos) Unterminated(textEnd);
            bookmarks.push_back({DecodeEntities(html_.substr(pos_, textEnd - pos_)),
                                 href ? DecodeEntities(*href) : std::string()});
            pos_ = afterEnd + 1;
        }
        return bookmarks;
    }

private:
    // Reads the attributes up to and including the tag's ">", keeping HREF's value.
    void ReadAttributes(std::size_t tagStart, std::optional<std::string>& href) {
        for (;;) {
            while (pos_ < html_.size() && (IsSpace(html_[pos_]) || html_[pos_] == '/')) ++pos_;
            if (pos_ >= html_.size()) Unterminated(tagStart);
            if (html_[pos_] == '>') {
                ++pos_;
                return;
            }
            const std::size_t nameStart = pos_;
            while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '=' &&
                   html_[pos_] != '>')
                ++pos_;
            const std::string_view name = html_.substr(nameStart, pos_ - nameStart);
            while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
            if (pos_ >= html_.size() || html_[pos_] != '=') continue;
            ++pos_;
            while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
            if (pos_ >= html_.size()) Unterminated(tagStart);
            std::string_view value;
            if (html_[pos_] == '"' || html_[pos_] == '\'') {
                const std::size_t close = html_.find(html_[pos_], pos_ + 1);
                if (close == std::string_view::npos) Unterminated(tagStart);
                value = html_.substr(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                const std::size_t valueStart = pos_;
                while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '>') ++pos_;
                value = html_.substr(valueStart, pos_ - valueStart);
            }
            if (EqualNoCase(name, "href") && !href) href = std::string(value);
        }
    }

    [[noreturn]] void Unterminated(std::size_t at) const {
        throw BookmarkFileError(BookmarkFileError::Kind::Unterminated, LineAt(at));
    }

    std::size_t LineAt(std::size_t offset) const {
        return 1 + static_cast<std::size_t>(std::count(
                       html_.begin(), html_.begin() + std::min(offset, html_.size()), '\n'));
    }

    std::string_view html_;
    std::size_t pos_ = 0;
};

}  // namespace

BookmarkFileError::BookmarkFileError(Kind kind, std::size_t line)
    : std::runtime_error(Describe(kind, line)), kind_(kind), line_(line) {}

std::vector<Bookmark> ReadBookmarks(std::string_view html) {
    if (const auto bad = FirstNonUtf8(html)) {
        const auto line = 1 + std::count(html.begin(), html.begin() + *bad, '\n');
        throw BookmarkFileError(BookmarkFileError::Kind::NotUtf8, static_cast<std::size_t>(line));
    }
    return Scanner(html).Read();
}

std::string WriteBookmarks(std::span<const Bookmark> bookmarks) {
    std::string out =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    for (const Bookmark& bookmark : bookmarks) {
        out.append("    <DT><A HREF=\"")
            .append(EscapeHtml(bookmark.address))
            .append("\">")
            .append(EscapeHtml(bookmark.name))
            .append("</A>\n");
    }
    out.append("</DL><p>\n");
    return out;
}

}  // namespace trevalo::store
