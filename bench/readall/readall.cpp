// Reads every file named in LIST (one path a line) once, start to end, and does nothing else:
// the floor under any tool that reads those files. With -j N, N threads share the list, each
// taking the next file not yet taken: the floor for a tool that reads with N threads. Prints the
// files and bytes read.
//
// usage: bench_readall [-j N] LIST
// Exits with 1 when a file cannot be opened or read.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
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

struct Shared {
    const std::vector<std::string>& paths;
    std::atomic<std::size_t> next{0};
    std::atomic<long long> bytes{0};
    std::atomic<bool> failed{false};
};

void readTaken(Shared& shared) {
    std::vector<char> buffer(64 * 1024);
    long long bytes = 0;
    for (auto i = shared.next++; i < shared.paths.size() && !shared.failed; i = shared.next++) {
        const auto size = readWhole(shared.paths[i], buffer);
        if (size < 0) {
            std::perror(shared.paths[i].c_str());
            shared.failed = true;
            return;
        }
        bytes += size;
    }
    shared.bytes += bytes;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 1;
    if (argc == 4 && std::string(argv[1]) == "-j") threads = std::stoi(argv[2]);
    if ((argc != 2 && argc != 4) || threads < 1) {
        std::fprintf(stderr, "usage: %s [-j N] LIST\n", argv[0]);
        return 2;
    }
    std::ifstream list(argv[argc - 1]);
    if (!list) {
        std::fprintf(stderr, "cannot open %s\n", argv[argc - 1]);
        return 1;
    }
    std::vector<std::string> paths;
    for (std::string path; std::getline(list, path);) paths.push_back(std::move(path));
    Shared shared{paths};
    std::vector<std::thread> others;
    for (int t = 1; t < threads; ++t) others.emplace_back([&shared] { readTaken(shared); });
    readTaken(shared);
    for (auto& other : others) other.join();
    if (shared.failed) return 1;
    std::printf("files %zu\nbytes %lld\n", paths.size(), shared.bytes.load());
    return 0;
}
