// Reads every file named in LIST (one path a line) once, start to end, and does nothing else:
// the floor under any tool that reads those files. Prints the files and bytes read.
//
// usage: bench_readall LIST
// Exits with 1 when a file cannot be opened or read.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The file's size in bytes, or -1 when it cannot be read.
long long readWhole(const std::string& path, std::vector<char>& buffer) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    long long total = 0;
    for (;;) {
        const auto got = read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            close(fd);
            return -1;
        }
        if (got == 0) break;
        total += got;
    }
    close(fd);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<char> buffer(64 * 1024);
    long files = 0;
    long long bytes = 0;
    for (std::string path; std::getline(list, path);) {
        const auto size = readWhole(path, buffer);
        if (size < 0) {
            std::perror(path.c_str());
            return 1;
        }
        ++files;
        bytes += size;
    }
    std::printf("files %ld\nbytes %lld\n", files, bytes);
    return 0;
}
