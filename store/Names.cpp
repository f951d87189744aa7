// Packing the names: one pass over each line's name, then a copy of what remains of it.
#include "Names.h"

#include <cstring>
#include <stdexcept>

#include "Entry.h"

namespace trevalo::store {

Names::Name Names::Of(std::string_view line) {
    const std::size_t size = line.size();
    const void* barAt = size > 1 ? std::memchr(line.data() + 1, '|', size - 1) : nullptr;
    std::size_t end =
        barAt ? static_cast<std::size_t>(static_cast<const char*>(barAt) - line.data()) : size;
    bool bar = barAt != nullptr;
    if (const void* zero = std::memchr(line.data(), '\0', end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(zero) - line.data());
        bar = false;
    }
    // Spaces from the second byte on: what matters of them is that there are some. Most names
    // end in the separator's 70.
    std::size_t kept = end;
    constexpr std::size_t Separator = LinkSeparator.size() - 1;
    if (bar && kept > Separator &&
        std::memcmp(line.data() + kept - Separator, LinkSeparator.data(), Separator) == 0)
        kept -= Separator;
    while (kept > 1 && line[kept - 1] == ' ') --kept;
    return {line.substr(0, kept), kept != end, bar};
}

Names::Names(const std::vector<std::string_view>& lines) {
    records_.reserve(lines.size());
    // About what a typical name takes, so that the buffer grows seldom.
    bytes_.reserve(lines.size() * 24);
    for (const std::string_view line : lines) push_back(line);
}

Names::Record Names::Pack(std::string_view line) {
    const Name name = Of(line);
    if (name.bytes.size() > MaxSize) {
        long_.push_back(name.bytes);
        return {long_.size() - 1, MaxSize, name.spaces, name.bar};
    }
    const std::size_t at = bytes_.size();
    bytes_.insert(bytes_.end(), name.bytes.begin(), name.bytes.end());
    return {at, name.bytes.size(), name.spaces, name.bar};
}

Names::Name Names::operator[](std::size_t index) const {
    const Record& record = records_[index];
    const std::string_view bytes =
        record.size == MaxSize ? long_[record.offset]
                               : std::string_view(bytes_.data() + record.offset, record.size);
    return {bytes, record.spaces != 0, record.bar != 0};
}

void Names::push_back(std::string_view line) {
    records_.push_back(Pack(line));
}

// The replaced name's bytes stay behind in the buffer, as a replaced line's do in the list.
void Names::Replace(std::size_t index, std::string_view line) {
    records_.at(index) = Pack(line);
}

void Names::Erase(std::size_t index) {
    if (index >= records_.size()) throw std::out_of_range("Names::Erase");
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace trevalo::store
