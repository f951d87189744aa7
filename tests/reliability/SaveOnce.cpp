// Saves one list of links to the file named on the command line, as the program does, and exits:
// the process whose system calls the durability test records.
#include <cstdio>
#include <exception>
#include <string>

#include "store/Entry.h"
#include "store/LinkFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    trevalo::store::EntryList list;
    for (int i = 0; i < 2000; ++i)
        list.push_back(trevalo::store::MakeEntry("link " + std::to_string(i),
                                                 "http://example.org/" + std::to_string(i)));
    try {
        trevalo::store::LinkFile(argv[1]).Save(list);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
