// Writes a generated link list (the benchmarks' fixture) to a file, for start-up measurements of
// the real program. Usage: make_bench_list COUNT PATH
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Fixtures.h"
#include "store/LinkFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT PATH\n", argv[0]);
        return 2;
    }
    try {
        const auto count = static_cast<std::size_t>(std::stoul(argv[1]));
        trevalo::store::LinkFile(argv[2]).Save(trevalo::bench::MakeEntries(count));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
