// A program for the shell tests to start: it writes "trevalo-marker.txt" into its working folder,
// holding the number of arguments it was given.
#include <cstdio>

int main(int argc, char**) {
    std::FILE* file = std::fopen("trevalo-marker.txt.part", "wb");
    if (!file) return 1;
    std::fprintf(file, "%d", argc - 1);
    std::fclose(file);
    // Renamed when complete, so a test never reads it half-written.
    return std::rename("trevalo-marker.txt.part", "trevalo-marker.txt") == 0 ? 0 : 1;
}
