// A stand-in handler that the Windows shell tests register for folders and web addresses: it
// writes its command line after the program's name, in UTF-8, to the file that TREVALO_RECORD
// names. The text is kept as Windows built it: how a handler splits it is the handler's own.
#include <windows.h>

#include <string>

namespace {

// What follows the program's name, which is quoted or ends at the first space.
const wchar_t* Arguments(const wchar_t* line) {
    if (*line == L'"') {
        for (++line; *line && *line != L'"'; ++line) {
        }
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

std::string Utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    wchar_t record[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"TREVALO_RECORD", record, MAX_PATH)) return 1;
    const std::string text = Utf8(Arguments(::GetCommandLineW()));
    // Written under another name and renamed when complete, so a test never reads it half-written.
    const std::wstring part = std::wstring(record) + L".part";
    const HANDLE file =
        ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && ::MoveFileExW(part.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
