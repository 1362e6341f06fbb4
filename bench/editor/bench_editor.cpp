// Times the line editor on one long line: 50,000,000 bytes holding 1,000,000 occurrences of
// NEEDLE in mixed letter case, replaced by REPL with confirmation off, on the headless toolkit.
//
// usage: bench_editor line FILE        writes the line, with a line feed, to FILE
//        bench_editor edit [RESULT]    edits the line; writes the new line to RESULT if given
// edit prints key value lines: edit_ms, line_bytes, new_line_bytes, replacements,
// peak_rss_before_kib (the line built), peak_rss_after_kib.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "common/controls.h"
#include "edit/modifica_riga.h"
#include "platform/headless/headless_toolkit.h"

namespace {

constexpr std::size_t Occurrences = 1'000'000;
constexpr std::size_t SegmentBytes = 50;  // filler and one occurrence

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Plain words between the occurrences, taken from varying places of one text, so the search
// meets many near misses ("n", "ne", "nee").
std::string longLine() {
    const std::string words = "the nearest green pine needs no net, and a keen new neighbour never nettled anyone. ";
    const std::string_view occurrences[] = {"NEEDLE", "needle", "Needle", "nEeDlE"};
    const std::size_t filler = SegmentBytes - 6;
    std::string line;
    line.reserve(Occurrences * SegmentBytes);
    for (std::size_t i = 0; i < Occurrences; ++i) {
        const auto from = (i * 7) % (words.size() - filler);
        line.append(words, from, filler);
        line += occurrences[i % 4];
    }
    return line;
}

std::size_t count(std::string_view text, std::string_view piece) {
    std::size_t found = 0;
    for (auto at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++found;
    return found;
}

int writeLine(const char* path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << longLine() << '\n';
    return out ? 0 : 1;
}

int editLine(const char* resultPath) {
    platform::HeadlessToolkit toolkit;
    platform::WindowSpec window;
    for (const auto& [name, kind] :
         {std::pair{"Text1", platform::ControlKind::TextBox}, std::pair{"Text2", platform::ControlKind::TextBox},
          std::pair{"Check1", platform::ControlKind::CheckBox}}) {
        platform::ControlSpec control;
        control.name = name;
        control.kind = kind;
        window.controls.push_back(control);
    }
    toolkit.createWindow(window);
    toolkit.setText(controls::Text1, "NEEDLE");
    toolkit.setText(controls::Text2, "REPL");
    toolkit.setValue(controls::Check1, 0);

    const auto line = longLine();
    const auto before = peakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    const auto result = edit::Modifica_Riga(toolkit, line, "C:\\BENCH\\LINE.TXT");
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto after = peakResidentKiB();

    std::printf("edit_ms %.1f\n", ms);
    std::printf("line_bytes %zu\n", line.size());
    std::printf("new_line_bytes %zu\n", result.line.size());
    std::printf("replacements %zu\n", count(result.line, "REPL"));
    std::printf("peak_rss_before_kib %ld\n", before);
    std::printf("peak_rss_after_kib %ld\n", after);
    if (resultPath != nullptr) {
        std::ofstream out(resultPath, std::ios::binary | std::ios::trunc);
        out << result.line << '\n';
    }
    return result.state == common::Stato_Riga::Sostituita ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "line" && argc == 3) return writeLine(argv[2]);
    if (mode == "edit" && argc <= 3) return editLine(argc == 3 ? argv[2] : nullptr);
    std::fprintf(stderr, "usage: bench_editor line FILE | bench_editor edit [RESULT]\n");
    return 2;
}
