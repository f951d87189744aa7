// The list's storage: one buffer for the loaded file, owned strings for later lines, and the
// packed names beside them once the search has asked for them.
#include "EntryList.h"

#include <cstring>
#include <stdexcept>

namespace trevalo::store {

EntryList::EntryList(std::size_t count, std::string_view line) : lines_(count, Own(line)) {}

EntryList::EntryList(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) push_back(line);
}

EntryList::EntryList(std::unique_ptr<char[]> bytes, std::vector<std::string_view> lines)
    : bytes_(std::move(bytes)), lines_(std::move(lines)) {}

// A copy gathers the lines into one buffer of its own.
EntryList::EntryList(const EntryList& other) {
    std::size_t size = 0;
    for (const std::string_view line : other) size += line.size();
    bytes_ = std::make_unique_for_overwrite<char[]>(size);
    lines_.reserve(other.size());
    char* at = bytes_.get();
    for (const std::string_view line : other) {
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        lines_.emplace_back(at, line.size());
        at += line.size();
    }
}

EntryList& EntryList::operator=(const EntryList& other) {
    if (this != &other) *this = EntryList(other);
    return *this;
}

std::string_view EntryList::Own(std::string_view line) {
    return owned_.emplace_back(line);
}

void EntryList::push_back(std::string_view line) {
    lines_.push_back(Own(line));
    if (names_) names_->push_back(lines_.back());
}

void EntryList::Replace(std::size_t index, std::string_view line) {
    lines_.at(index) = Own(line);
    if (names_) names_->Replace(index, lines_[index]);
}

void EntryList::Erase(std::size_t index) {
    if (index >= lines_.size()) throw std::out_of_range("EntryList::Erase");
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    if (names_) names_->Erase(index);
}

const Names& EntryList::SearchNames() const {
    if (!names_) names_ = std::make_unique<Names>(lines_);
    return *names_;
}

void EntryList::Insert(std::size_t index, std::string_view line) {
    if (index > lines_.size()) throw std::out_of_range("EntryList::Insert");
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Own(line));
}

}  // namespace trevalo::store
