// Fuzzes reading and writing the list: arbitrary bytes are split into lines, every line is taken
// apart by each scan, and the lines are written and read back through a real file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "store/Entry.h"
#include "store/LineSplit.h"
#include "store/LinkFile.h"

namespace {

using trevalo::store::EntryList;
using trevalo::store::LinkFile;
namespace store = trevalo::store;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The file's bytes as the saved list must hold them: every line end (CR LF, CR or LF) becomes
// CR LF and the last line gets one. Written byte by byte, independent of SplitLines.
std::string Normalised(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
    return out;
}

bool IsPrefix(std::string_view prefix, std::string_view of) {
    return of.substr(0, prefix.size()) == prefix;
}
bool IsSuffix(std::string_view suffix, std::string_view of) {
    return suffix.size() <= of.size() && of.substr(of.size() - suffix.size()) == suffix;
}

void CheckScans(std::string_view entry) {
    const std::string_view line = entry.substr(0, entry.find('\0'));
    const std::string target = store::TargetOf(entry);
    const std::string name = store::EditableName(entry);
    const std::string editable = store::EditableTarget(entry);

    Check(IsSuffix(target, line), "TargetOf is the end of the line");
    Check(IsPrefix(name, line), "EditableName is the start of the line");
    Check(IsSuffix(editable, line), "EditableTarget is the end of the line");
    Check(name.size() + editable.size() < line.size() || editable.empty(),
          "EditableName and EditableTarget do not overlap");

    const auto bar = line.find('|');
    if (bar == std::string_view::npos) {
        Check(target.empty() && editable.empty(), "no target without a \"|\"");
        return;
    }
    // A name without "|": the first "|" is the separator's (or the line has none); both scans
    // must then agree.
    const auto sep = line.find(store::LinkSeparator);
    if (sep == std::string_view::npos || sep + store::LinkSeparator.size() - 1 == bar)
        Check(editable == target, "EditableTarget equals TargetOf for a name without \"|\"");
}

// A name and target taken from the input, joined and taken apart again.
void CheckMadeEntry(std::string_view bytes) {
    const auto cut = bytes.find('\n');
    if (cut == std::string_view::npos) return;
    const std::string_view name = bytes.substr(0, cut);
    const std::string_view target = bytes.substr(cut + 1);
    const std::string entry = store::MakeEntry(name, target);
    Check(entry.size() == name.size() + store::LinkSeparator.size() + target.size(),
          "MakeEntry keeps both parts");
    if (name.find('\0') != std::string_view::npos || target.find('\0') != std::string_view::npos)
        return;
    if (name.find('|') == std::string_view::npos)
        Check(store::TargetOf(entry) == target, "TargetOf returns the typed target");
    // The editor's scans find the name's end at its first two spaces in a row.
    if (name.find("  ") != std::string_view::npos) return;
    Check(store::EditableTarget(entry) == target, "EditableTarget returns the typed target");
    if (!name.ends_with(' '))
        Check(store::EditableName(entry) == std::string(name) + " ",
              "EditableName returns the typed name and one space");
}

std::filesystem::path ScratchFile() {
    // tmpfs when there is one: Save flushes to disk, which would make each run take milliseconds.
    std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    dir /= "trevalo-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return dir / "list.link";
}

const std::filesystem::path& Scratch() {
    static const std::filesystem::path path = ScratchFile();
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path.parent_path(), ec);
        }
    } cleanup;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const EntryList lines = LinkFile::SplitLines(input);
    static const auto scans = store::AvailableLineScans();
    const auto reference = store::SplitLineViews(input, store::LineScan::Portable);
    for (const auto scan : scans)
        Check(store::SplitLineViews(input, scan) == reference, "every scan finds the same lines");
    const std::string joined = LinkFile::JoinLines(lines);
    for (const store::Line stored : lines) {
        const std::string line = stored.str();
        Check(line.find_first_of("\r\n") == std::string::npos, "no line end inside a line");
        CheckScans(line);
    }
    Check(joined == Normalised(input), "JoinLines writes every line with CR LF, nothing lost");
    Check(LinkFile::SplitLines(joined) == lines, "the written lines read back the same");
    CheckMadeEntry(input);

    // The same through the file: Load of the raw bytes, Save, and the saved bytes.
    LinkFile file(Scratch());
    {
        std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    // Load replaces what the list held before: nothing (as at start-up), or other lines, some of
    // them added or changed after their own load (as on a reload after an edit).
    EntryList loaded;
    if (size % 3 != 0) {
        loaded = LinkFile::SplitLines(input.substr(size / 3));
        if (size % 4 == 1) loaded.Pack();
        for (std::size_t i = 0; i < loaded.size(); i += 2)
            loaded.Replace(i, std::string(loaded[i]).append(i % 7, '*'));
        for (std::size_t i = 0; i < size % 5; ++i) loaded.push_back("stale");
        if (size % 2 && !loaded.empty()) loaded.Erase(0);
    }
    file.Load(loaded);
    Check(loaded == lines, "Load reads the lines SplitLines finds");
    // Packed as the program packs a list once it is shown: the separators left out, every line
    // given back the same.
    loaded.Pack();
    Check(loaded == lines, "packing keeps every line's bytes");
    file.Save(loaded);
    std::ifstream in(file.path(), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    Check(saved == joined, "Save writes what JoinLines makes");
    return 0;
}
