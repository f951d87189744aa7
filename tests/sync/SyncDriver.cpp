// One machine's Trevalo as the sync tests need it, through the program's own save path
// (store::LinkFile): one change, as the link editor or the Delete key makes it, or a running
// program that reads the list again whenever its files change.
//
//   sync_driver FOLDER MACHINE add LINE...
//   sync_driver FOLDER MACHINE erase LINE
//   sync_driver FOLDER MACHINE edit LINE NEW
//   sync_driver FOLDER MACHINE watch        (until killed)
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "store/LinkFile.h"

namespace {

using trevalo::store::Change;
using trevalo::store::EntryList;
using trevalo::store::LinkFile;

std::size_t IndexOf(const EntryList& list, std::string_view line) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == line) return i;
    throw std::runtime_error("no such link: " + std::string(line));
}

int Run(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: sync_driver FOLDER MACHINE add|erase|edit|watch [LINE [NEW]]\n";
        return 2;
    }
    const std::string command = argv[3];
    LinkFile file(std::string(argv[1]) + "/list.link", LinkFile::kMaxSize,
                  LinkFile::MachineId(argv[2]));
    EntryList list;
    if (command == "watch") {
        // As the main window's watcher: a read whenever anything the list is made of changed.
        for (;;) {
            try {
                if (!file.Unchanged()) file.Load(list);
            } catch (const std::exception& e) {
                std::cerr << "watch: " << e.what() << "\n";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    file.EnsureExists();
    file.Load(list);
    if (command == "add") {
        for (int i = 4; i < argc; ++i) file.Commit(list, Change::Append(argv[i]));
    } else if (command == "erase" && argc == 5) {
        file.Commit(list, Change::Erase(IndexOf(list, argv[4])));
    } else if (command == "edit" && argc == 6) {
        file.Commit(list, Change::Replace(IndexOf(list, argv[4]), argv[5]));
    } else {
        std::cerr << "unknown command " << command << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "sync_driver: " << e.what() << "\n";
        return 1;
    }
}
