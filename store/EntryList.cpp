// The list's storage: the loaded file's buffer for its lines, packed there in place, and blocks of
// its own for lines added or changed later; each line one 16-byte record.
#include "EntryList.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace trevalo::store {
namespace {

constexpr std::size_t SeparatorSpaces = LinkSeparator.size() - 1;
constexpr std::size_t MaxLine = std::numeric_limits<std::uint32_t>::max();
constexpr char NoBytes[1] = {};

void CheckSize(std::size_t size) {
    if (size > MaxLine) throw std::length_error("EntryList: a line of 4 GiB or more");
}

// Where the first separator in `line` starts (npos: none), and whether a "|" stands before it
// from the line's second byte on. Every separator ends in the first "|" that has 70 spaces
// before it.
std::size_t FindSeparator(std::string_view line, bool& barBefore) {
    const char* data = line.data();
    for (std::size_t from = 0; from < line.size();) {
        const void* hit = std::memchr(data + from, '|', line.size() - from);
        if (hit == nullptr) break;
        const auto bar = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (bar >= SeparatorSpaces && data[bar - 1] == ' ' &&
            std::memcmp(data + bar - SeparatorSpaces, LinkSeparator.data(), SeparatorSpaces) == 0)
            return bar - SeparatorSpaces;
        if (bar > 0) barBefore = true;
        from = bar + 1;
    }
    return std::string_view::npos;
}

// True when the search may take the head of a packed line for its name: no "|" from its second
// byte on, no zero byte.
bool PlainHead(std::string_view head) {
    return (head.size() < 2 || std::memchr(head.data() + 1, '|', head.size() - 1) == nullptr) &&
           std::memchr(head.data(), '\0', head.size()) == nullptr;
}

char* CopyTo(char* at, std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

}  // namespace

std::string Line::str() const {
    std::string bytes;
    AppendTo(bytes);
    return bytes;
}

void Line::AppendTo(std::string& out) const {
    out.reserve(out.size() + size());
    ForEachPiece([&out](std::string_view piece) { out.append(piece); });
}

// Only the bytes asked for are copied: a row shows the start of a line that may be megabytes long.
std::string Line::substr(std::size_t pos, std::size_t count) const {
    if (pos > size()) throw std::out_of_range("Line::substr");
    std::string bytes;
    std::size_t wanted = std::min(count, size() - pos);
    bytes.reserve(wanted);
    ForEachPiece([&](std::string_view piece) {
        if (pos >= piece.size()) {
            pos -= piece.size();
            return;
        }
        const std::string_view taken = piece.substr(pos, wanted);
        bytes.append(taken);
        wanted -= taken.size();
        pos = 0;
    });
    return bytes;
}

namespace {

bool SameBytes(const Line& line, std::string_view bytes) {
    if (line.size() != bytes.size()) return false;
    bool same = true;
    line.ForEachPiece([&](std::string_view piece) {
        same = same && bytes.substr(0, piece.size()) == piece;
        bytes.remove_prefix(piece.size());
    });
    return same;
}

}  // namespace

bool operator==(const Line& a, const Line& b) {
    if (a.size() != b.size()) return false;
    if (!b.Separated()) return SameBytes(a, b.Head());
    if (!a.Separated()) return SameBytes(b, a.Head());
    return a.Head() == b.Head() && a.Tail() == b.Tail();
}

std::ostream& operator<<(std::ostream& out, const Line& line) {
    line.ForEachPiece([&out](std::string_view piece) { out << piece; });
    return out;
}

EntryList::EntryList(std::size_t count, std::string_view line) {
    records_.assign(count, Own(line));
}

EntryList::EntryList(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) push_back(line);
}

EntryList::Bytes EntryList::AllocateBytes(std::size_t size) {
    Bytes bytes(static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1))));
    if (!bytes) throw std::bad_alloc();
    return bytes;
}

EntryList::EntryList(Bytes bytes, std::size_t size, const std::vector<std::string_view>& lines)
    : loaded_(std::move(bytes)), loadedSize_(size), unpacked_(true) {
    // Every line fits a record when the whole buffer does.
    if (size > MaxLine)
        for (const std::string_view line : lines) CheckSize(line.size());
    records_.resize(lines.size());
    Record* record = records_.data();
    for (const std::string_view line : lines)
        *record++ = {line.empty() ? NoBytes : line.data(), static_cast<std::uint32_t>(line.size()),
                     0};
}

// Two passes: the sizes first, so that all lines go into one buffer of the right size.
EntryList::EntryList(const EntryList& other) {
    records_.reserve(other.size());
    std::size_t total = 0;
    for (const Record& record : other.records_) {
        records_.push_back(record.Packed() ? record
                                           : Plan(std::string_view(record.data, record.size)));
        total += records_.back().size;
    }
    char* at = total > 0 ? Allocate(total) : nullptr;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& from = other.records_[i];
        Record& to = records_[i];
        if (to.size == 0) {
            to.data = NoBytes;
        } else if (to.Packed() && !from.Packed()) {
            const std::size_t head = to.HeadSize();
            CopyTo(at, {from.data, head});
            CopyTo(at + head, {from.data + head + LinkSeparator.size(), to.size - head});
            to.data = at;
        } else {
            to.data = at;
            CopyTo(at, {from.data, from.size});
        }
        at += to.size;
    }
}

EntryList& EntryList::operator=(const EntryList& other) {
    // The copy is complete before the move, so a failed allocation leaves this list as it was.
    if (this != &other) *this = EntryList(other);
    return *this;
}

bool EntryList::Loaded(const Record& record) const {
    const std::less<const char*> before;
    return !before(record.data, loaded_.get()) && before(record.data, loaded_.get() + loadedSize_);
}

void EntryList::Pack() {
    if (!unpacked_) return;
    if (!loaded_) {  // moved from
        unpacked_ = false;
        return;
    }
    // Each loaded line moves to where the one before it now ends, which is never after where it
    // starts: the loaded lines follow each other in the buffer (as nothing in the list reorders
    // lines, only a list made from lines out of order needs a copy instead).
    const char* end = loaded_.get();
    for (const Record& record : records_) {
        if (!Loaded(record)) continue;
        if (std::less<const char*>()(record.data, end)) {
            *this = EntryList(*this);
            return;
        }
        end = record.data + record.size;
    }
    char* const base = loaded_.get();
    char* at = base;
    for (Record& record : records_) {
        if (!Loaded(record)) continue;
        Record packed = Plan(std::string_view(record.data, record.size));
        if (packed.Packed()) {
            const std::size_t head = packed.HeadSize();
            std::memmove(at, record.data, head);
            std::memmove(at + head, record.data + head + LinkSeparator.size(), packed.size - head);
        } else {
            std::memmove(at, record.data, record.size);
        }
        packed.data = packed.size == 0 ? NoBytes : at;
        record = packed;
        at += packed.size;
    }
    unpacked_ = false;
    const auto used = static_cast<std::size_t>(at - base);
    if (used == loadedSize_) return;
    char* const shrunk = static_cast<char*>(std::realloc(base, std::max<std::size_t>(used, 1)));
    if (shrunk == nullptr) return;  // the larger buffer stays as it is
    (void)loaded_.release();
    loaded_.reset(shrunk);
    if (shrunk != base) {
        const auto from = reinterpret_cast<std::uintptr_t>(base);
        for (Record& record : records_) {
            const auto offset = reinterpret_cast<std::uintptr_t>(record.data) - from;
            if (offset < used) record.data = shrunk + offset;
        }
    }
    loadedSize_ = used;
}

EntryList::Record EntryList::Plan(std::string_view bytes) {
    CheckSize(bytes.size());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    bool barBefore = false;
    const std::size_t head = FindSeparator(bytes, barBefore);
    // A line that starts with its separator stays whole: its name for the search is the
    // separator's first space.
    if (head == std::string_view::npos || head == 0 || head > Record::HeadMask)
        return {bytes.data(), size, 0};
    const bool plain = !barBefore && std::memchr(bytes.data(), '\0', head) == nullptr;
    return {bytes.data(), static_cast<std::uint32_t>(size - LinkSeparator.size()),
            Record::PackedBit | (plain ? Record::PlainBit : 0) | static_cast<std::uint32_t>(head)};
}

EntryList::Record EntryList::Own(const Line& line) {
    Record record{};
    if (!line.Separated()) {
        record = Plan(line.Head());
    } else if (line.Head().empty() || line.Head().size() > Record::HeadMask) {
        CheckSize(line.size());
        record = {nullptr, static_cast<std::uint32_t>(line.size()), 0};
    } else {
        CheckSize(line.Head().size() + line.Tail().size());
        record = {nullptr, static_cast<std::uint32_t>(line.Head().size() + line.Tail().size()),
                  Record::PackedBit | (PlainHead(line.Head()) ? Record::PlainBit : 0) |
                      static_cast<std::uint32_t>(line.Head().size())};
    }
    if (record.size == 0) {
        record.data = NoBytes;
        return record;
    }
    char* const start = Allocate(record.size);
    if (!record.Packed()) {
        char* at = start;
        line.ForEachPiece([&at](std::string_view piece) { at = CopyTo(at, piece); });
    } else if (line.Separated()) {
        CopyTo(CopyTo(start, line.Head()), line.Tail());
    } else {
        const std::size_t head = record.HeadSize();
        CopyTo(CopyTo(start, line.Head().substr(0, head)),
               line.Head().substr(head + LinkSeparator.size()));
    }
    record.data = start;
    return record;
}

// Lines go into blocks of 64 KiB; a long line gets a block of its own.
char* EntryList::Allocate(std::size_t size) {
    constexpr std::size_t Block = std::size_t{64} << 10;
    if (size > left_) {
        if (size > Block / 4)
            return blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
        free_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(Block)).get();
        left_ = Block;
    }
    char* at = free_;
    free_ += size;
    left_ -= size;
    return at;
}

SearchName EntryList::OtherName(const Record& record) {
    // A packed line whose head holds a "|" or a zero byte has its name inside the head.
    return SearchName::Of(
        std::string_view(record.data, record.Packed() ? record.HeadSize() : record.size));
}

void EntryList::push_back(const Line& line) {
    records_.push_back(Own(line));
}

void EntryList::Replace(std::size_t index, const Line& line) {
    if (index >= records_.size()) throw std::out_of_range("EntryList::Replace");
    records_[index] = Own(line);
}

void EntryList::Erase(std::size_t index) {
    if (index >= records_.size()) throw std::out_of_range("EntryList::Erase");
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EntryList::Insert(std::size_t index, const Line& line) {
    if (index > records_.size()) throw std::out_of_range("EntryList::Insert");
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(index), Own(line));
}

}  // namespace trevalo::store
