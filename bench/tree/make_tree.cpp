// Writes a benchmark tree of about FILES files into TARGET: folders three levels deep (a fan-out
// of f at each level, f + f^2 + f^3 folders of about 40 files each), seven files in ten `.txt`
// (one of those in thirteen named in upper case, `.TXT`), the others `.log`, `.htm` and `.dat`.
// Text files hold CR LF lines of words, a few with accented letters, from one to about sixty
// kilobytes (twenty on average); about one text file in seven holds "needle" in some letter case
// on one to three lines, some lines twice. No name is hidden and no folder is named _vti_cnf, so
// `find TARGET -type f -iname '*.txt'` lists exactly what a load with the extension txt lists.
// The same FILES always gives the same tree, byte for byte.
//
// usage: bench_make_tree TARGET FILES
// TARGET must be missing or empty. Prints the number of files, text files and bytes written.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A small, fixed generator, so every run writes the same tree.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

const std::vector<std::string> words = {
    "the",   "weather", "harvest", "river",   "stone",  "light",  "morning", "village", "letter",
    "water", "garden",  "window",  "bridge",  "market", "winter", "summer",  "field",   "road",
    "book",  "house",   "friend",  "evening", "table",  "paper",  "door",    "and",     "of",
    "to",    "in",      "was",     "with",    "casa",   "lavoro", "giorno",  "notte",   "strada",
    "città", "perché",  "così",    "più",     "già",    "Però",   "Lunedì",  "NOTE",    "Data",
};
const std::vector<std::string> needles = {"needle", "NEEDLE", "Needle", "nEEdle"};

struct Totals {
    long files = 0;
    long textFiles = 0;
    long long bytes = 0;
};

std::string wordLine(Random& random) {
    std::string line;
    const int count = 3 + random.below(14);
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        line += words[static_cast<std::size_t>(random.below(static_cast<int>(words.size())))];
    }
    return line;
}

// Mostly small files with a long tail: 1 KiB to about 60 KiB, 20 KiB on average.
std::size_t textSize(Random& random) {
    const int roll = random.below(100);
    if (roll < 40) return 1024 + static_cast<std::size_t>(random.below(8 * 1024));
    if (roll < 80) return 8 * 1024 + static_cast<std::size_t>(random.below(24 * 1024));
    return 24 * 1024 + static_cast<std::size_t>(random.below(40 * 1024));
}

std::string textFile(Random& random, bool holdsNeedle) {
    const auto size = textSize(random);
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    while (bytes < size) {
        lines.push_back(wordLine(random));
        bytes += lines.back().size() + 2;
    }
    if (holdsNeedle) {
        const int found = 1 + random.below(3);
        for (int i = 0; i < found; ++i) {
            auto& line = lines[static_cast<std::size_t>(random.below(static_cast<int>(lines.size())))];
            const auto& needle = needles[static_cast<std::size_t>(random.below(static_cast<int>(needles.size())))];
            // At a blank, so no character of the line is split.
            auto at = line.find(' ', static_cast<std::size_t>(random.below(static_cast<int>(line.size()) + 1)));
            if (at == std::string::npos) at = 0;
            line.insert(at, needle);
            if (random.below(4) == 0) line += " " + needle;
        }
    }
    std::string text;
    text.reserve(bytes + 64);
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

void write(const fs::path& path, const std::string& text, Totals& totals) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    ++totals.files;
    totals.bytes += static_cast<long long>(text.size());
}

void fillFolder(const fs::path& folder, int files, Random& random, Totals& totals) {
    for (int n = 0; n < files; ++n) {
        const int kind = static_cast<int>(totals.files % 10);
        if (kind < 7) {
            const bool upper = (totals.textFiles % 13) == 5;
            const auto name = (upper ? "NOTE" : "note") + std::to_string(n) + (upper ? ".TXT" : ".txt");
            write(folder / name, textFile(random, random.below(7) == 0), totals);
            ++totals.textFiles;
        } else if (kind == 7) {
            write(folder / ("run" + std::to_string(n) + ".log"), "log entry\r\nneedle in a log\r\n", totals);
        } else if (kind == 8) {
            write(folder / ("page" + std::to_string(n) + ".htm"),
                  "<html><body>" + wordLine(random) + "</body></html>\r\n", totals);
        } else {
            write(folder / ("data" + std::to_string(n) + ".dat"), std::string(512 + random.below(2048), 'd'), totals);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TARGET FILES\n", argv[0]);
        return 2;
    }
    const fs::path target = argv[1];
    const long wanted = std::stol(argv[2]);
    if (fs::exists(target) && !fs::is_empty(target)) {
        std::fprintf(stderr, "%s is not empty\n", target.c_str());
        return 1;
    }
    fs::create_directories(target);

    int fanOut = 2;
    while (40L * (fanOut + fanOut * fanOut + fanOut * fanOut * fanOut) < wanted) ++fanOut;
    std::vector<fs::path> folders;
    for (int a = 0; a < fanOut; ++a) {
        const auto area = target / ("area" + std::to_string(a));
        folders.push_back(area);
        for (int b = 0; b < fanOut; ++b) {
            const auto group = area / ("group" + std::to_string(b));
            folders.push_back(group);
            for (int c = 0; c < fanOut; ++c) folders.push_back(group / ("Item" + std::to_string(c)));
        }
    }
    Random random(0x7e551702u + static_cast<std::uint64_t>(wanted));
    Totals totals;
    const long count = static_cast<long>(folders.size());
    for (long i = 0; i < count; ++i) {
        fs::create_directories(folders[static_cast<std::size_t>(i)]);
        const long files = wanted / count + (i < wanted % count ? 1 : 0);
        fillFolder(folders[static_cast<std::size_t>(i)], static_cast<int>(files), random, totals);
    }
    std::printf("files %ld\ntext_files %ld\nbytes %lld\nfolders %ld\n", totals.files, totals.textFiles, totals.bytes,
                count);
    return 0;
}
