// Writes a benchmark tree of FILES files into TARGET, shaped like a user's tree: folders three
// levels deep (a fan-out of f at each level, f + f^2 + f^3 folders of about 40 files each), seven
// files in ten `.txt` (one of those in thirteen named in upper case, `.TXT`), the others `.log`,
// `.htm` and `.dat`. Every `.txt` name is distinct, even without regard to letter case, so no
// two files share a backup name; the other names are distinct too but for one `index.htm` in
// each folder. Names are made of words and a number, a few with a blank.
// KIND is "text" (text files from one to about sixty kilobytes, twenty on average), "tiny"
// (text files of about 200 to 500 bytes), or "utf16" or "cp1252": the text tree's files, the same
// text, written in UTF-16 (little endian, with its mark) or in Windows-1252. Text files hold lines of words, a few with
// accented letters, two files in three with CR LF line ends and the others with LF; about one text file in seven holds
// "needle" in some letter case on one to three lines, some lines twice. No name is hidden and no folder is named
// _vti_cnf, so `find TARGET -type f -iname '*.txt'` lists exactly what a load with the extension txt lists. The same
// FILES and KIND always give the same tree, byte for byte.
//
// usage: bench_make_tree TARGET FILES [text|tiny|utf16|cp1252]      (KIND defaults to text)
// TARGET must be missing or empty. Prints the number of files, text files and bytes written.

#include <cctype>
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
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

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
// Words for names: plain letters, as most users' file names are.
const std::vector<std::string> nameWords = {
    "report", "minutes", "letter",  "budget",     "draft", "notes",  "invoice", "summary",   "plan",
    "offer",  "verbale", "lettera", "preventivo", "bozza", "elenco", "ordine",  "contratto", "agenda",
};
const std::vector<std::string> needles = {"needle", "NEEDLE", "Needle", "nEEdle"};

enum class Kind { Text, Tiny };
enum class Encoding { Utf8, Utf16, Cp1252 };

// The code points of UTF-8 text (the words are valid UTF-8).
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back(value);
        at += length;
    }
    return points;
}

// The words' accented letters are all of Latin-1, and below U+10000.
std::string encoded(const std::string& text, Encoding encoding) {
    if (encoding == Encoding::Utf8) return text;
    std::string out;
    if (encoding == Encoding::Utf16) out = "\xFF\xFE";
    for (const auto value : codePoints(text)) {
        if (encoding == Encoding::Utf16) {
            out.push_back(static_cast<char>(value & 0xFF));
            out.push_back(static_cast<char>(value >> 8));
        } else {
            out.push_back(static_cast<char>(value));
        }
    }
    return out;
}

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
        line += random.pick(words);
    }
    return line;
}

// Text: mostly small files with a long tail, 1 KiB to about 60 KiB, 20 KiB on average.
// Tiny: 200 to 500 bytes.
std::size_t textSize(Random& random, Kind kind) {
    if (kind == Kind::Tiny) return 200 + static_cast<std::size_t>(random.below(301));
    const int roll = random.below(100);
    if (roll < 40) return 1024 + static_cast<std::size_t>(random.below(8 * 1024));
    if (roll < 80) return 8 * 1024 + static_cast<std::size_t>(random.below(24 * 1024));
    return 24 * 1024 + static_cast<std::size_t>(random.below(40 * 1024));
}

void insertNeedles(std::vector<std::string>& lines, Random& random) {
    const int found = 1 + random.below(3);
    for (int i = 0; i < found; ++i) {
        auto& line = lines[static_cast<std::size_t>(random.below(static_cast<int>(lines.size())))];
        const auto& needle = random.pick(needles);
        // At a blank, so no character of the line is split.
        auto at = line.find(' ', static_cast<std::size_t>(random.below(static_cast<int>(line.size()) + 1)));
        if (at == std::string::npos) at = 0;
        line.insert(at, needle);
        if (random.below(4) == 0) line += " " + needle;
    }
}

// The line cut at its last blank that leaves it within room bytes; empty when no word fits.
std::string cutToFit(std::string line, std::size_t room) {
    if (line.size() <= room) return line;
    const auto blank = line.rfind(' ', room);
    line.resize(blank == std::string::npos ? 0 : blank);
    return line;
}

// Lines of words filling the file's size, the last one cut to fit.
std::string textFile(Random& random, Kind kind, bool holdsNeedle) {
    const auto size = textSize(random, kind);
    const std::string end = random.below(3) == 0 ? "\n" : "\r\n";
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    while (bytes + end.size() < size) {
        auto line = cutToFit(wordLine(random), size - bytes - end.size());
        if (line.empty()) break;
        bytes += line.size() + end.size();
        lines.push_back(std::move(line));
    }
    if (holdsNeedle) insertNeedles(lines, random);
    std::string text;
    text.reserve(bytes + 64);
    for (const auto& line : lines) text += line + end;
    return text;
}

// A name of one or two words, the file's number in the whole tree and the extension: distinct
// wherever it lies. One in eleven holds a blank.
std::string distinctName(Random& random, long number, const std::string& extension) {
    std::string name = random.pick(nameWords);
    if (random.below(2) == 0) name += (random.below(11) == 0 ? " " : "_") + random.pick(nameWords);
    return name + "-" + std::to_string(number) + extension;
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

void fillFolder(const fs::path& folder, int files, Kind kind, Encoding encoding, Random& random, Totals& totals) {
    bool indexWritten = false;
    for (int n = 0; n < files; ++n) {
        const int type = static_cast<int>(totals.files % 10);
        const long number = totals.files;
        if (type < 7) {
            const bool upper = (totals.textFiles % 13) == 5;
            auto name = distinctName(random, number, ".txt");
            if (upper) {
                for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            write(folder / name, encoded(textFile(random, kind, random.below(7) == 0), encoding), totals);
            ++totals.textFiles;
        } else if (type == 7) {
            write(folder / distinctName(random, number, ".log"), "log entry\r\nneedle in a log\r\n", totals);
        } else if (type == 8) {
            const auto name = indexWritten ? distinctName(random, number, ".htm") : std::string("index.htm");
            indexWritten = true;
            write(folder / name, "<html><body>" + wordLine(random) + "</body></html>\r\n", totals);
        } else {
            write(folder / distinctName(random, number, ".dat"), std::string(512 + random.below(2048), 'd'), totals);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s TARGET FILES [text|tiny|utf16|cp1252]\n", argv[0]);
        return 2;
    }
    const fs::path target = argv[1];
    const long wanted = std::stol(argv[2]);
    const std::string kindName = argc == 4 ? argv[3] : "text";
    if (kindName != "text" && kindName != "tiny" && kindName != "utf16" && kindName != "cp1252") {
        std::fprintf(stderr, "the kind is text, tiny, utf16 or cp1252, not %s\n", kindName.c_str());
        return 2;
    }
    const Kind kind = kindName == "tiny" ? Kind::Tiny : Kind::Text;
    const Encoding encoding = kindName == "utf16"    ? Encoding::Utf16
                              : kindName == "cp1252" ? Encoding::Cp1252
                                                     : Encoding::Utf8;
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
    Random random(0x7e551702u + static_cast<std::uint64_t>(wanted) + (kind == Kind::Tiny ? 1u : 0u));
    Totals totals;
    const long count = static_cast<long>(folders.size());
    for (long i = 0; i < count; ++i) {
        fs::create_directories(folders[static_cast<std::size_t>(i)]);
        const long files = wanted / count + (i < wanted % count ? 1 : 0);
        fillFolder(folders[static_cast<std::size_t>(i)], static_cast<int>(files), kind, encoding, random, totals);
    }
    std::printf("files %ld\ntext_files %ld\nbytes %lld\nfolders %ld\n", totals.files, totals.textFiles, totals.bytes,
                count);
    return 0;
}
