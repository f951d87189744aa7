// Recognising sync engines' conflict copies by name.
#include "ConflictNames.h"

#include <regex>
#include <string>

namespace trevalo::store {
namespace {

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

bool IsConflictCopyName(std::string_view name, std::string_view original) {
    const auto dot = original.rfind('.');
    const std::string_view stem = original.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : original.substr(dot);
    // Most names in a folder are no copy of anything: they are told apart before any pattern.
    if (name.size() <= original.size() || !name.starts_with(stem) || !name.ends_with(extension))
        return false;
    // One list file per program: its pattern is made once.
    thread_local std::string madeFor;
    thread_local std::regex pattern;
    if (madeFor != original) {
        const std::string s = Escaped(stem);
        const std::string e = Escaped(extension);
        pattern = std::regex(
            s + "\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}" + e + "|" +  // Syncthing
            s + " \\([^()]*conflicted copy[^()]*\\)" + e + "|" +              // Dropbox, Nextcloud
            s + "_conflict-[0-9]{8}-[0-9]{6}" + e + "|" +                     // ownCloud
            s + "-[A-Z0-9][A-Z0-9-]{0,14}" + e);                              // OneDrive
        madeFor = original;
    }
    return std::regex_match(name.begin(), name.end(), pattern);
}

}  // namespace trevalo::store
