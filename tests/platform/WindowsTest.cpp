// Windows behaviour of the list file and the shell, run under Windows or Wine: the system calls
// of a save, saving while the file is open elsewhere, names that differ in case, raw line ends, a
// real launch through the shell, what it hands to the handlers of folders and addresses, and the
// connection query.
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Shell.h"
#include "store/LinkFile.h"

namespace trevalo::platform::test {
namespace {

namespace fs = std::filesystem;

// The system's text for `code`, as FormatMessage gives it, without the final full stop.
std::string SystemText(DWORD code) {
    // A code the system has no text for leaves n at 0, and the result is an empty string. The
    // ignore-inserts flag is needed because no arguments are passed for placeholders such as %1.
    char buffer[512] = {};
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               code, 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    // "Access is denied.\r\n" becomes "Access is denied". Callers look for the result at the start
    // of a longer message or inside it, so whatever follows the sentence does not matter to them.
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// Owns one file handle and closes it at the end of the scope. It cannot be copied, so two objects
// never close the same handle. INVALID_HANDLE_VALUE, which CreateFileW returns on failure, counts
// as holding nothing.
class ScopedHandle final {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Points this program's import of `function` from `module` at `replacement` and back: the save's
// file calls go through it, since store/ and platform/ are linked in statically.
class ImportHook final {
public:
    // Walks the import table of the running executable, whose offsets all count from the load
    // address `base`. When the function is found, slot_ points at the cell through which the
    // program calls it, and replacing that address redirects the calls. Calls made from inside
    // other modules use their own tables and are not affected.
    ImportHook(const char* module, const char* function, void* replacement) : name_(function) {
        auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The descriptor array has no stored length here: an entry with a zero Name ends it. The
        // loop also ends once a slot is found. A descriptor for the right module that lacks the
        // function does not stop the search.
        for (auto* dll =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             dll->Name != 0 && !slot_; ++dll) {
            // Module names are compared without regard to case, so "KERNEL32.dll" in the table
            // matches "kernel32.dll". The function names further down are compared exactly, as
            // exports are case-sensitive.
            if (::_stricmp(reinterpret_cast<const char*>(base + dll->Name), module) != 0) continue;
            // The two arrays run in parallel. The loader has overwritten FirstThunk with
            // addresses, so names can be read through OriginalFirstThunk alone. Both pointers must
            // advance together, or the slot would belong to another function.
            auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
            auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
            for (; name->u1.AddressOfData != 0; ++name, ++slot) {
                // An import by ordinal carries a number instead of the offset of a name, so
                // following it as an offset would read unrelated memory.
                if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                    continue;
                slot_ = &slot->u1.Function;
                break;
            }
        }
        // Without a matching import the object does nothing: slot_ stays null, hooked() says false
        // and the destructor has nothing to put back.
        if (!slot_) return;
        // The old address has to be read before Set overwrites it, because the destructor restores
        // the import from this copy.
        original_ = reinterpret_cast<void*>(*slot_);
        Set(replacement);
    }
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;
    ~ImportHook() {
        if (slot_) Set(original_);
    }
    bool hooked() const { return slot_ != nullptr; }
    const char* name() const { return name_; }

private:
    // The page holding the import table may be read-only once the program is loaded, so it is made
    // writable for the one store and then given its former protection. The second VirtualProtect
    // call also needs somewhere to put the previous value, hence the reuse of `protection`.
    void Set(void* function) {
        DWORD protection = 0;
        ::VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = reinterpret_cast<ULONG_PTR>(function);
        ::VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }

    const char* name_;
    // Points into the executable's own import table, not at memory this object owns. Null means
    // that the import was not found.
    ULONG_PTR* slot_ = nullptr;
    void* original_ = nullptr;
};

// One file call, as the system answered it.
struct FileCall {
    std::string name;
    std::wstring path;  // CreateFileW's file; MoveFileExW's source
    std::wstring to;    // MoveFileExW's target
    // CreateFileW's result, or the handle passed to WriteFile, FlushFileBuffers and CloseHandle.
    // It ties the later steps to the file they work on. A move has no handle and leaves it
    // invalid.
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD value = 0;  // CreateFileW's disposition, WriteFile's bytes written, MoveFileExW's flags
    bool ok = false;
    // The thread's last error read straight after the call. It explains a failure and means
    // nothing much when `ok` is true.
    DWORD error = 0;
};

// Records the file calls this thread makes while it lives; `observe` sees each one as it returns.
class FileCalls final {
public:
    // The hooks are members, so they are already in place when this body runs. Calls arriving
    // before current_ is set pass through unrecorded. As current_ is one static pointer, two
    // recorders must not live at the same time.
    explicit FileCalls(std::function<void(const FileCall&)> observe = {})
        : observe_(std::move(observe)), thread_(::GetCurrentThreadId()) {
        current_ = this;
        // A missing import would otherwise look like a save that never made that call, so each
        // hook is checked at once.
        for (const auto& hook : hooks_)
            EXPECT_TRUE(hook->hooked()) << "this program does not call " << hook->name();
    }
    FileCalls(const FileCalls&) = delete;
    FileCalls& operator=(const FileCalls&) = delete;
    // Recording stops first. The members then go in reverse order of declaration, so the hooks
    // restore the imports before calls_ and observe_ are destroyed.
    ~FileCalls() { current_ = nullptr; }

    const std::vector<FileCall>& calls() const { return calls_; }
    // Returns copies in the order the calls were recorded, so the result can be kept after the
    // recorder is gone.
    std::vector<FileCall> Named(const std::string& name) const {
        std::vector<FileCall> found;
        for (const auto& call : calls_)
            if (call.name == name) found.push_back(call);
        return found;
    }

private:
    // The system's own function, whether hooked or not.
    template <typename Function>
    static Function Original(const char* name) {
        // The address comes from kernel32's export table, which ImportHook leaves alone. Calling
        // by name in the ordinary way would go through the hooked import and re-enter the
        // replacement without end.
        return reinterpret_cast<Function>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
    }
    // The observer may itself make hooked calls, which come back here before it returns and can
    // make calls_ reallocate. It is therefore given the local `call` and not a reference into the
    // vector. A nested call is recorded after the one being observed.
    static void Record(FileCall call) {
        // Other threads still reach the system's function through the hooks, but their calls are
        // left out of the record.
        if (!current_ || ::GetCurrentThreadId() != current_->thread_) return;
        current_->calls_.push_back(call);
        if (current_->observe_) current_->observe_(call);
    }

    static HANDLE WINAPI OnCreateFile(LPCWSTR name, DWORD access, DWORD share,
                                      LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                      DWORD flags, HANDLE model) {
        // The real call is made first and its answer is returned unchanged, so the save behaves as
        // it would without the recorder. The other four replacements follow the same pattern.
        const HANDLE handle = Original<decltype(&::CreateFileW)>("CreateFileW")(
            name, access, share, security, disposition, flags, model);
        // Recording allocates memory and may run the observer, and both can change the thread's
        // last error. It is saved here and set again before returning, so that the caller reads
        // the reason for its own call.
        const DWORD error = ::GetLastError();
        Record(
            {"CreateFileW", name, {}, handle, disposition, handle != INVALID_HANDLE_VALUE, error});
        ::SetLastError(error);
        return handle;
    }
    static BOOL WINAPI OnWriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written,
                                   LPOVERLAPPED overlapped) {
        const BOOL ok =
            Original<decltype(&::WriteFile)>("WriteFile")(handle, data, size, written, overlapped);
        const DWORD error = ::GetLastError();
        // The caller may pass no pointer for the byte count, as overlapped writes allow. The count
        // is then recorded as 0.
        Record({"WriteFile", {}, {}, handle, written ? *written : 0, ok != FALSE, error});
        ::SetLastError(error);
        return ok;
    }
    static BOOL WINAPI OnFlushFileBuffers(HANDLE handle) {
        const BOOL ok = Original<decltype(&::FlushFileBuffers)>("FlushFileBuffers")(handle);
        const DWORD error = ::GetLastError();
        Record({"FlushFileBuffers", {}, {}, handle, 0, ok != FALSE, error});
        ::SetLastError(error);
        return ok;
    }
    static BOOL WINAPI OnCloseHandle(HANDLE handle) {
        const BOOL ok = Original<decltype(&::CloseHandle)>("CloseHandle")(handle);
        const DWORD error = ::GetLastError();
        Record({"CloseHandle", {}, {}, handle, 0, ok != FALSE, error});
        ::SetLastError(error);
        return ok;
    }
    static BOOL WINAPI OnMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags) {
        const BOOL ok = Original<decltype(&::MoveFileExW)>("MoveFileExW")(from, to, flags);
        const DWORD error = ::GetLastError();
        Record({"MoveFileExW", from, to, INVALID_HANDLE_VALUE, flags, ok != FALSE, error});
        ::SetLastError(error);
        return ok;
    }

    // The replacements are plain functions with the signatures of the system calls and have no
    // room for an object pointer, so they find the recorder through this static. Null switches
    // recording off.
    static inline FileCalls* current_ = nullptr;
    std::function<void(const FileCall&)> observe_;
    DWORD thread_;
    std::vector<FileCall> calls_;
    // Declared last on purpose of lifetime: built after the observer and the call list, and
    // destroyed before them.
    std::unique_ptr<ImportHook> hooks_[5] = {
        std::make_unique<ImportHook>("kernel32.dll", "CreateFileW",
                                     reinterpret_cast<void*>(&FileCalls::OnCreateFile)),
        std::make_unique<ImportHook>("kernel32.dll", "WriteFile",
                                     reinterpret_cast<void*>(&FileCalls::OnWriteFile)),
        std::make_unique<ImportHook>("kernel32.dll", "FlushFileBuffers",
                                     reinterpret_cast<void*>(&FileCalls::OnFlushFileBuffers)),
        std::make_unique<ImportHook>("kernel32.dll", "CloseHandle",
                                     reinterpret_cast<void*>(&FileCalls::OnCloseHandle)),
        std::make_unique<ImportHook>("kernel32.dll", "MoveFileExW",
                                     reinterpret_cast<void*>(&FileCalls::OnMoveFile)),
    };
};

// The new content reaches the disk before it takes the file's name, and the move is written
// through. Whether the system then honours the flags cannot be seen from here.
TEST(WindowsListFileTest, SaveFlushesTheNewFileAndMovesItWithWriteThrough) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "the file exists" : "a new file");
        // Each pass gets its own folder, so the file written in the first pass is not there in the
        // second.
        TempDir dir;
        const fs::path file = dir.path() / "list.link";
        if (existing) WriteBytes(file, "old\r\n");
        std::vector<FileCall> calls;
        {
            FileCalls recorder;
            store::LinkFile(file).Save({"new", "list"});
            // Copied out while the recorder lives. The reads that check the result come after its
            // scope and do not appear among the calls.
            calls = recorder.calls();
        }
        EXPECT_EQ(ReadBytes(file), "new\r\nlist\r\n");

        // Where each step happens in the recorded calls; calls.size() when it is missing.
        const auto find = [&](std::size_t from, const auto& matches) {
            // A missing step gives calls.size(), which fails the ASSERT_LT that follows each
            // search where the index is used, so calls[...] is not read past the end.
            for (std::size_t i = from; i < calls.size(); ++i)
                if (matches(calls[i])) return i;
            return calls.size();
        };
        // The steps are traced backwards from the successful move onto the list file, because its
        // source gives the temporary file's name. Refused moves are passed over, as the save may
        // try again.
        const std::size_t move = find(0, [&](const FileCall& c) {
            return c.name == "MoveFileExW" && c.ok && fs::path(c.to) == file;
        });
        ASSERT_LT(move, calls.size()) << "no move onto the file";
        // The flags are masked one at a time, so the save may pass others besides these two.
        EXPECT_EQ(calls[move].value & MOVEFILE_REPLACE_EXISTING, DWORD{MOVEFILE_REPLACE_EXISTING});
        EXPECT_EQ(calls[move].value & MOVEFILE_WRITE_THROUGH, DWORD{MOVEFILE_WRITE_THROUGH});
        const std::wstring temp = calls[move].path;
        // In the same folder the move is a rename within one volume. Between volumes MoveFileExW
        // would have to copy the content, and the name would no longer change hands in one step.
        EXPECT_EQ(fs::path(temp).parent_path(), file.parent_path());

        const std::size_t create = find(0, [&](const FileCall& c) {
            return c.name == "CreateFileW" && c.ok && c.path == temp;
        });
        ASSERT_LT(create, move) << "the temporary file was not created before the move";
        // CREATE_NEW fails if the name is already taken, so a save cannot take over a temporary
        // file belonging to another one.
        EXPECT_EQ(calls[create].value, DWORD{CREATE_NEW});
        const HANDLE handle = calls[create].handle;
        // The search starts after the creation because the system reuses handle values: an earlier
        // CloseHandle with the same value would belong to a different file.
        const std::size_t close = find(create + 1, [&](const FileCall& c) {
            return c.name == "CloseHandle" && c.handle == handle;
        });
        ASSERT_LT(close, move) << "the temporary file is still open at the move";
        DWORD written = 0;
        // Starting at the creation keeps the index valid for the flush search even if no write is
        // found.
        std::size_t lastWrite = create;
        for (std::size_t i = create + 1; i < close; ++i)
            if (calls[i].name == "WriteFile" && calls[i].handle == handle) {
                written += calls[i].value;
                lastWrite = i;
            }
        // The bytes of all writes to this handle add up to the whole file. For "new\r\nlist\r\n"
        // that is 3 + 2 + 4 + 2 = 11, however many writes it took.
        EXPECT_EQ(written, ReadBytes(file).size());
        // Searching from the last write rules out an earlier flush, which would not cover the
        // bytes written after it. The flush must also come before the close, while the handle is
        // still valid.
        const std::size_t flush = find(lastWrite, [&](const FileCall& c) {
            return c.name == "FlushFileBuffers" && c.handle == handle && c.ok;
        });
        EXPECT_LT(flush, close) << "the temporary file is not flushed after its last write";
    }
}

// Whether the system allows the replacement is left open. What is required is that the file holds
// either the complete old or the complete new content, matching what Save reported, and that no
// temporary file remains.
TEST(WindowsListFileTest, SaveWhileAnotherHandleHoldsTheFile) {
    const struct {
        const char* name;
        DWORD access;
        DWORD share;
    } cases[] = {
        {"reader sharing reading only", GENERIC_READ, FILE_SHARE_READ},
        {"exclusive reader", GENERIC_READ, 0},
        {"writer sharing everything", GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    // The old content is 3 + 70 + 7 + 2 = 82 bytes against 5 for "new\r\n", so a file cut short or
    // overwritten in place would differ from both accepted results.
    const std::string old = "old" + std::string(70, ' ') + "|target\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "list.link";
        WriteBytes(file, old);
        bool replaced = false;
        {
            // The holder lives in an inner scope so that it is closed before ReadBytes. In the
            // case that shares nothing, the file could not be opened for reading until then.
            ScopedHandle holder(::CreateFileW(file.c_str(), c.access, c.share, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder.valid());
            try {
                store::LinkFile(file).Save({"new"});
                // Reached when Save returns without throwing, so the content check below follows
                // what the caller was told.
                replaced = true;
            } catch (const store::LinkFileError& e) {
                const std::string message = e.what();
                // With a start position of 0, rfind can match at the very beginning only, which
                // makes this a "starts with" test.
                EXPECT_EQ(message.rfind("Cannot create file \"", 0), 0u) << message;
                // The reason is the system's own sentence, not a C library text for the code.
                const bool systemReason =
                    message.find(SystemText(ERROR_SHARING_VIOLATION)) != std::string::npos ||
                    message.find(SystemText(ERROR_ACCESS_DENIED)) != std::string::npos;
                EXPECT_TRUE(systemReason) << message;
            }
        }
        EXPECT_EQ(ReadBytes(file), replaced ? "new\r\n" : old);
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
    }
}

TEST(WindowsListFileTest, SaveTriesAgainUntilAHandleHoldingTheFileIsClosed) {
    TempDir dir;
    const fs::path file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    // The handle does not share deletion, so replacing the file is refused while it is open. It is
    // a bare HANDLE because the observer closes it in the middle of the save.
    HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::vector<FileCall> moves;
    {
        // The holder lets go as soon as the save has met it once, as a scanner would.
        FileCalls recorder([&holder](const FileCall& call) {
            // Acts on the first refused move and ignores the rest. Closing the handle passes
            // through the hook and re-enters this observer, where the CloseHandle name makes it
            // return at once.
            if (call.name != "MoveFileExW" || call.ok || holder == INVALID_HANDLE_VALUE) return;
            // Marking the holder as closed before closing it keeps the clean-up after the save
            // from closing it a second time.
            const HANDLE held = std::exchange(holder, INVALID_HANDLE_VALUE);
            ::CloseHandle(held);
        });
        EXPECT_NO_THROW(store::LinkFile(file).Save({"new"}));
        moves = recorder.Named("MoveFileExW");
    }
    // If no move was refused, the observer never ran its close, and the file would stay held
    // during the checks and the folder's removal.
    if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);

    EXPECT_EQ(ReadBytes(file), "new\r\n");
    ASSERT_EQ(moves.size(), 2u) << "one move refused while the file was held, one after";
    EXPECT_FALSE(moves[0].ok);
    EXPECT_TRUE(moves[0].error == ERROR_SHARING_VIOLATION || moves[0].error == ERROR_ACCESS_DENIED)
        << moves[0].error;
    EXPECT_TRUE(moves[1].ok);
}

TEST(WindowsListFileTest, NamesDifferingInCaseAreTheSameFile) {
    TempDir dir;
    store::LinkFile(dir.path() / "List.link").EnsureExists();
    store::LinkFile(dir.path() / "list.link").Save({"a", "b"});
    ReplaceFileAtomically(dir.path() / "LIST.LINK", "c\r\n");

    const auto names = Listing(dir.path());
    // The count is checked and not the spelling: whichever of the three forms the folder keeps,
    // there must be one file, and it must hold the last content written.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.path() / "List.link"), "c\r\n");
    store::EntryList list;
    store::LinkFile(dir.path() / "list.link").Load(list);
    EXPECT_EQ(list, store::EntryList{"c"});
}

TEST(WindowsListFileTest, LinesEndWithCrLfOnDisk) {
    TempDir dir;
    const fs::path file = dir.path() / "list.link";
    // Five single-byte letters outside ASCII and 70 spaces put the bar after 75 bytes. The bytes
    // must come back from the disk exactly as they went in.
    const std::string mail = "\xCF\xEE\xF7\xF2\xE0" + std::string(70, ' ') + "|mail.example";
    // The empty entry must become a bare "\r\n". The lone "\n" inside the last entry must stay as
    // it is, where a stream in text mode would turn it into "\r\n".
    const store::EntryList list = {mail, "", "x\ny"};

    store::LinkFile(file).Save(list);

    EXPECT_EQ(ReadBytes(file), mail + "\r\n\r\nx\ny\r\n");
}

// A list marked read-only stays as it is; nothing is written beside it either.
TEST(WindowsListFileTest, AReadOnlyListIsNotReplaced) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    // Windows refuses to delete a file carrying this attribute, so the test takes it off again at
    // the end.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

    try {
        ReplaceFileAtomically(file, "new\r\n");
        // ADD_FAILURE lets the test go on, unlike FAIL, so the content checks and the reset of the
        // attribute still run.
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), static_cast<int>(ERROR_ACCESS_DENIED));
    }

    EXPECT_EQ(ReadBytes(file), "old\r\n");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// What a killed save left is removed; one that a save (of any process, on any computer) still
// holds open is kept, and so is every name a save does not give.
TEST(WindowsListFileTest, RemovesOnlyTheTemporaryFilesNoSaveHolds) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    // A save names its temporary file as it names it here.
    std::string own;
    // The callback runs while the temporary file stands beside the list, so the one other name in
    // the folder is the save's own. Taking the form from a real save spares the test from building
    // the stem itself.
    ReplaceFileAtomically(file, "new\r\n", [&] {
        for (const auto& name : Listing(dir.path()))
            if (name != "list.link") own = name;
    });
    // Cuts after the last dot but one, dropping the two final parts: "list.link.tmp-X.12.ab" gives
    // "list.link.tmp-X.".
    const std::string stem = own.substr(0, own.rfind('.', own.rfind('.') - 1) + 1);
    ASSERT_TRUE(stem.starts_with("list.link.tmp-")) << own;
    // This name and the next have the same form. What separates them is the handle opened on the
    // second one below, so the outcome shows that an open file is spared.
    const std::string ended = stem + "4294967292.0123456789abcdef";
    const std::string running = stem + "4294967292.00000000000000aa";
    // Near misses that must survive: a leading zero in the number, capital hex digits, and a name
    // without the dotted parts. Each would be lost if the pattern were matched loosely.
    const std::vector<std::string> others = {stem + "04294967292.0123456789abcdef",
                                             stem + "4294967292.0123456789ABCDEF",
                                             "list.link.tmp-4294967292-1"};
    for (const auto& name : others) WriteBytes(dir.path() / name, "x");
    WriteBytes(dir.path() / ended, "x");
    WriteBytes(dir.path() / running, "x");
    // Sharing nothing makes other attempts to open or delete the file fail while the handle is
    // open, which is how a running save is imitated.
    const HANDLE held = ::CreateFileW((dir.path() / running).c_str(), GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    RemoveLeftoverTemporaries(file);
    ::CloseHandle(held);

    std::vector<std::string> expected = others;
    expected.push_back("list.link");
    expected.push_back(running);
    // Listing returns sorted names, so the expected ones must be sorted too before the vectors are
    // compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.path()), expected);
}

TEST(WindowsErrorTest, ReasonsAreTheSystemsText) {
    TempDir dir;
    // A folder with the list's name cannot be replaced by a file, which forces an error whose code
    // and text can be checked.
    fs::create_directory(dir.path() / "list.link");
    try {
        ReplaceFileAtomically(dir.path() / "list.link", "x");
        FAIL() << "a folder was replaced";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(e.code().message().rfind(SystemText(ERROR_ACCESS_DENIED), 0), 0u)
            << e.code().message();
    }
}

// The helper programs are looked up beside the test executable. A relative path would not do, as
// the shell fixture changes the working folder.
fs::path ThisProgramsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return fs::path(buffer).parent_path();
}

// Looks every 50 ms up to 300 times, so about 15 seconds at most, and returns as soon as the file
// appears. The final check decides the result, so running out of time gives false.
bool WaitForFile(const fs::path& file) {
    for (int i = 0; i < 300 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
}

class WindowsShellTest : public ::testing::Test {
protected:
    // previous_ is filled before the body moves the process into "work", so it holds the folder to
    // return to. The working folder belongs to the whole process, and later tests rely on it being
    // put back.
    WindowsShellTest() : previous_(fs::current_path()) {
        fs::create_directories(dir_.path() / "work");
        fs::create_directories(dir_.path() / "program folder");
        fs::current_path(dir_.path() / "work");
    }
    // This body runs before dir_ is destroyed. Windows does not delete a folder that is a
    // process's working folder, so the process has to leave it first.
    ~WindowsShellTest() override { fs::current_path(previous_); }

    TempDir dir_;
    fs::path previous_;
};

TEST_F(WindowsShellTest, ShellOpenStartsAProgramInTheWorkingFolder) {
    const fs::path marker = ThisProgramsFolder() / "trevalo_marker.exe";
    ASSERT_TRUE(fs::exists(marker)) << marker;
    fs::copy_file(marker, dir_.path() / "program folder" / "marker program.exe");
    fs::copy_file(marker, dir_.path() / "work" / "local marker.exe");
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"full path with spaces", (dir_.path() / "program folder" / "marker program.exe").string()},
        {"relative to the working folder", "local marker.exe"},
    };
    const auto shell = CreateSystemShell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases expect the result in "work", though the first program lies in "program
        // folder". This shows that a program starts in the caller's working folder and not in its
        // own.
        const fs::path result = dir_.path() / "work" / "trevalo-marker.txt";
        // A result left by the case before would satisfy WaitForFile at once, even if nothing had
        // been started.
        fs::remove(result);

        shell->ShellOpen(0, c.target);

        ASSERT_TRUE(WaitForFile(result));
        EXPECT_EQ(ReadBytes(result), "0") << "no parameters are passed";
    }
}

std::string Utf8(std::wstring_view text) {
    // The first call measures and the second fills the buffer. The length is passed explicitly, so
    // no terminating null is counted, and empty text gives size 0 and an empty string.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

// How the handler's registered command ("%1") hands `text` on.
std::string Quoted(std::wstring_view text) {
    return '"' + Utf8(text) + '"';
}

// The system's text for `code` in UTF-8, without the final full stop.
std::string SystemTextUtf8(DWORD code) {
    wchar_t buffer[512] = {};
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, buffer, 512, nullptr);
    std::string text = Utf8(std::wstring_view(buffer, n));
    // Trimming single bytes is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and cannot equal one of these ASCII signs.
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// A path as the list file holds it, in Windows-1251.
std::string StoredBytes(const fs::path& path) {
    const std::wstring wide = path.wstring();
    // On Windows wchar_t is a 16-bit UTF-16 unit, so the same memory can be viewed as char16_t
    // with an unchanged length.
    return EncodeCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring Environment(const wchar_t* name) {
    // An environment variable holds at most 32767 characters, so this fits with its terminator.
    // The call returns the length, or 0 for a variable that is not set, which therefore reads as
    // empty.
    std::wstring value(32768, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

class WindowsShellFailureTest : public WindowsShellTest {
protected:
    // The shell is made by its member initialiser before this body runs. The tests look at
    // failures_ directly after each call, so a failure must be reported before ShellOpen or
    // OpenFixed returns.
    WindowsShellFailureTest() {
        shell_->SetFailureHandler(
            [this](const ShellFailure& failure) { failures_.push_back(failure); });
    }

    std::unique_ptr<Shell> shell_ = CreateSystemShell();
    std::vector<ShellFailure> failures_;
};

TEST_F(WindowsShellFailureTest, WhatTheShellCannotOpenIsReportedWithItsReason) {
    using Kind = ShellFailure::Kind;
    const fs::path unknown = fs::current_path() / L"отчёт.trevalo-unknown";
    WriteBytes(unknown, "x");
    // 19 + 40000 = 40019 characters, beyond the 32767 that a Windows command line can hold. The
    // report is expected to shorten it to the first 150 characters, an ellipsis and the last 49,
    // 200 in all.
    const std::string longTarget = "http://example.com/" + std::string(40000, 'a');
    // Targets go in as the list stores them, in Windows-1251, while the reports are compared in
    // UTF-8. The system's reason is expected for the refused name alone. A case without an
    // expected failure must produce no report.
    const struct {
        const char* name;
        std::string target;
        std::optional<ShellFailure> expected;
    } cases[] = {
        {"a missing file in a Cyrillic folder", StoredBytes(L"C:\\Нет такой папки\\файл.txt"),
         ShellFailure{Kind::NoSuchFile, "C:\\Нет такой папки\\файл.txt", {}, {}}},
        {"a file of a type nothing opens", StoredBytes(unknown),
         ShellFailure{Kind::NoHandler, Utf8(unknown.wstring()), {}, {}}},
        {"a name Windows does not allow", "C:\\a<b>.txt",
         ShellFailure{Kind::OpenRefused, "C:\\a<b>.txt", {}, SystemTextUtf8(ERROR_INVALID_NAME)}},
        {"longer than any command line", longTarget,
         ShellFailure{
             Kind::TooLong,
             longTarget.substr(0, 150) + "\u2026" + longTarget.substr(longTarget.size() - 49),
             {},
             {}}},
        {"an empty target", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector belongs to the fixture and is shared by all cases, so without this the count
        // of one would include the reports of those before.
        failures_.clear();

        shell_->ShellOpen(0, c.target);

        if (c.expected) {
            ASSERT_EQ(failures_.size(), 1u);
            EXPECT_EQ(failures_[0], *c.expected)
                << failures_[0].target << " | " << failures_[0].detail;
        } else {
            EXPECT_TRUE(failures_.empty());
        }
    }
}

// The runner registers trevalo_recorder.exe as the handler of folders and of web addresses in
// its throwaway Wine installation (tests/windows/run-under-wine.sh) and says so; the recorder
// writes what it was handed to the file TREVALO_RECORD names.
class WindowsShellHandlerTest : public WindowsShellFailureTest {
protected:
    void SetUp() override {
        // The skip returns before the variable is set, and the test body does not run. TearDown
        // still does, and clearing an unset variable changes nothing.
        if (Environment(L"TREVALO_RECORDER_REGISTERED") != L"1")
            GTEST_SKIP() << "no recording handler registered (tests/windows/run-under-wine.sh)";
        ::SetEnvironmentVariableW(L"TREVALO_RECORD", record_.wstring().c_str());
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"TREVALO_RECORD", nullptr); }

    // The command line's text after the handler's name, once it has been started; then gone, for
    // the next case.
    std::string Handed() {
        // On a timeout a readable text comes back instead of a fatal failure. It equals none of
        // the expected values, so the caller's comparison fails and says why.
        if (!WaitForFile(record_)) return "(the handler was not started)";
        std::string handed = ReadBytes(record_);
        fs::remove(record_);
        return handed;
    }

    // dir_ belongs to a base class and is already constructed when this initialiser uses it.
    fs::path record_ = dir_.path() / "record.txt";
};

// The list's Windows-1251 text arrives as the characters the list shows, on a system of any code
// page: with 1252 the bytes alone would read as other letters ("ïðèìåð") or name no folder.
TEST_F(WindowsShellHandlerTest, TargetsReachTheirHandlerAsTheListShowsThem) {
    // Checks that the run really uses the code page the runner intended. Without the variable the
    // test accepts the system's own.
    const std::wstring expectedCodePage = Environment(L"TREVALO_EXPECT_ACP");
    if (!expectedCodePage.empty()) {
        ASSERT_EQ(std::to_wstring(::GetACP()), expectedCodePage);
    }
    const fs::path folder = dir_.path() / L"Документы для отчёта №1 — «ё»";
    fs::create_directories(folder);
    // The euro sign is byte 0x88 in Windows-1251, but code page 1252 reads that byte as a
    // circumflex. A target passed on undecoded would therefore arrive changed on such a system.
    const struct {
        const char* name;
        std::string target;
        std::string handed;
    } cases[] = {
        {"a Cyrillic web address", StoredBytes(L"http://пример.рф/путь?q=слово"),
         "\"http://пример.рф/путь?q=слово\""},
        {"signs at other places in 1251 and 1252", StoredBytes(L"https://example.com/€‰™"),
         "\"https://example.com/€‰™\""},
        {"a Cyrillic folder", StoredBytes(folder), Quoted(folder.wstring())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_->ShellOpen(0, c.target);
        EXPECT_EQ(Handed(), c.handed);
    }
    EXPECT_TRUE(failures_.empty());
}

TEST_F(WindowsShellHandlerTest, TheQuickLaunchPlacesAreTheFoldersWindowsNames) {
    const fs::path working = dir_.path() / L"рабочая папка";
    fs::create_directories(working);
    // The shell takes the working folder from the process, so it is changed here. The fixture's
    // destructor restores the one from before the test.
    fs::current_path(working);
    const std::wstring shared = Environment(L"PUBLIC") + L"\\Documents";
    ASSERT_TRUE(fs::is_directory(shared)) << Utf8(shared);
    // The expected root is the first three characters of the working folder: "C:\\" from a path
    // such as "C:\\work".
    const struct {
        const char* name;
        FixedTarget target;
        std::wstring folder;
    } cases[] = {
        {"the working folder", FixedTarget::WorkingDirectory, working.wstring()},
        {"its drive's root", FixedTarget::SystemRoot, working.wstring().substr(0, 3)},
        {"the shared Documents", FixedTarget::Documents, shared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_->OpenFixed(0, c.target);
        EXPECT_EQ(Handed(), Quoted(c.folder));
    }
    EXPECT_TRUE(failures_.empty());
}

TEST_F(WindowsShellHandlerTest, WithoutTheSharedDocumentsTheUsersOwnOpen) {
    const std::wstring shared = Environment(L"PUBLIC") + L"\\Documents";
    const std::wstring moved = shared + L".moved-by-test";
    // This renames a real folder of the installation. Where that is not permitted, the test is
    // skipped and nothing has changed.
    if (!::MoveFileW(shared.c_str(), moved.c_str()))
        GTEST_SKIP() << "cannot move the shared Documents away here: " << ::GetLastError();
    // Moves the folder back when the test ends, also after a failed assertion. It holds
    // references, so both strings must be declared before it and outlive it.
    struct Restore {
        const std::wstring &from, &to;
        ~Restore() { ::MoveFileW(from.c_str(), to.c_str()); }
    } restore{moved, shared};

    shell_->OpenFixed(0, FixedTarget::Documents);

    EXPECT_EQ(Handed(), Quoted(Environment(L"USERPROFILE") + L"\\Documents"));
    EXPECT_TRUE(failures_.empty());
}

// The browser the user chose for web addresses, started as a program with nothing to open, so it
// shows its start page.
TEST_F(WindowsShellHandlerTest, TheBrowserButtonStartsTheDefaultBrowserWithoutAnAddress) {
    shell_->OpenFixed(0, FixedTarget::WebBrowser);
    // An empty record means that the browser was started with nothing after its name. Had it not
    // started, Handed would return its timeout text, so the two cannot be confused.
    EXPECT_EQ(Handed(), "");
    EXPECT_TRUE(failures_.empty());
}

// Notepad from the system folder, not a program of that name in the working folder.
TEST_F(WindowsShellFailureTest, TheTextEditorButtonStartsTheSystemsNotepad) {
    const fs::path marker = ThisProgramsFolder() / "trevalo_marker.exe";
    // A decoy under Notepad's name: if the working folder were searched first, it would run and
    // leave trevalo-marker.txt there, which is checked at the end.
    fs::copy_file(marker, fs::current_path() / "notepad.exe");
    std::wstring system(MAX_PATH, L'\0');
    system.resize(::GetSystemDirectoryW(system.data(), MAX_PATH));

    shell_->OpenFixed(0, FixedTarget::TextEditor);

    EXPECT_TRUE(failures_.empty());
    // The started child, found by its parent; ended here, as no one would close its window.
    std::wstring started;
    // A snapshot is fixed once taken, so each round takes a new one. With 50 ms between up to 100
    // rounds, the child has about 5 seconds to appear.
    for (int i = 0; i < 100 && started.empty(); ++i) {
        const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry{};
        // Process32FirstW fails unless the caller has filled in the structure's size.
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
             more = ::Process32NextW(snapshot, &entry)) {
            if (entry.th32ParentProcessID != ::GetCurrentProcessId()) continue;
            if (const HANDLE child =
                    ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                                  entry.th32ProcessID)) {
                std::wstring name(MAX_PATH, L'\0');
                // Goes in as the buffer's capacity and comes back as the length of the path, which
                // is why the name is taken with an explicit count.
                DWORD size = MAX_PATH;
                if (::QueryFullProcessImageNameW(child, 0, name.data(), &size))
                    started.assign(name, 0, size);
                ::TerminateProcess(child, 0);
                ::CloseHandle(child);
            }
        }
        ::CloseHandle(snapshot);
        if (started.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "trevalo-marker.txt"));
    // The whole path is compared, so a notepad.exe from some other folder would not pass.
    EXPECT_EQ(Utf8(started), Utf8(system + L"\\notepad.exe"));
}

TEST_F(WindowsShellFailureTest, AMissingNotepadIsNamedInTheReport) {
    std::wstring system(MAX_PATH, L'\0');
    system.resize(::GetSystemDirectoryW(system.data(), MAX_PATH));
    const std::wstring notepad = system + L"\\notepad.exe";
    const std::wstring moved = notepad + L".moved-by-test";
    if (!::MoveFileW(notepad.c_str(), moved.c_str()))
        GTEST_SKIP() << "cannot move Notepad away here: " << ::GetLastError();
    // Puts Notepad back on leaving the test, including when the ASSERT below ends it early.
    struct Restore {
        const std::wstring &from, &to;
        ~Restore() { ::MoveFileW(from.c_str(), to.c_str()); }
    } restore{moved, notepad};

    shell_->OpenFixed(0, FixedTarget::TextEditor);

    ASSERT_EQ(failures_.size(), 1u);
    // The target text stays empty because no list entry was opened. The button's own target and
    // the full path of the missing program are reported instead.
    EXPECT_EQ(failures_[0],
              (ShellFailure{
                  ShellFailure::Kind::ProgramMissing, {}, FixedTarget::TextEditor, Utf8(notepad)}));
}

TEST(WindowsConnectionTest, AnswersLikeTheSystem) {
    const auto shell = CreateSystemShell();
    const bool answer = shell->IsConnected();
    // Asked twice in a row, the shell must give the same answer. This is checked even where the
    // runner states no expectation.
    EXPECT_EQ(shell->IsConnected(), answer);
    // The runner states what the host's network looks like when it knows.
    char expected[8] = {};
    // A result of 0 means that the variable is not set. The test is then skipped, with the answer
    // kept in the message.
    if (::GetEnvironmentVariableA("TREVALO_EXPECT_CONNECTED", expected, sizeof expected) == 0)
        GTEST_SKIP() << "TREVALO_EXPECT_CONNECTED not set; answer was " << answer;
    EXPECT_EQ(answer, std::string(expected) == "1");
}

}  // namespace
}  // namespace trevalo::platform::test
