// Generated link lists that look like a real user's: Cyrillic and Latin names, web and file
// targets, the same bytes on every run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/EntryList.h"

namespace trevalo::bench {

// The queries the search benchmarks type. Generated names never hold "ё" or "Ё"; the last entry
// of every list is the only one with an "ё" (from its second character on), so HitLastQuery is
// accepted by the last entry alone and NotFoundQuery by none. Both start with the most common
// letter, so most entries are rejected only after their whole name was looked through.
struct Queries {
    std::string hitFirst;  // the first entry's whole name
    std::string hitLast;
    std::string notFound;
};

// `count` entry lines made with MakeEntry, in Windows-1251; the same for the same count.
std::vector<std::string> MakeEntries(std::size_t count);

Queries QueriesFor(const store::EntryList& entries);

// Bytes of the name part of each entry line (everything before its first "|", which is what a
// search looks through), summed over the first `count` entries.
std::size_t NameBytes(const store::EntryList& entries, std::size_t count);

}  // namespace trevalo::bench
