// Scratch folders, whole-file reads and writes, and folder listings for the platform tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/TempDir.h"

namespace trevalo::platform::test {

using ::trevalo::test::ReadBytes;
using ::trevalo::test::TempDir;
using ::trevalo::test::WriteBytes;

// Names in `dir`, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace trevalo::platform::test
