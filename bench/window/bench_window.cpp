// Times the work of the real program through its window: the Qt toolkit on the offscreen
// platform, driven by clicks and typing as a person works, each measurement ending where the
// person sees the work done (the count box written, the list redrawn, the completion box open).
// Where Qt itself can do the same work on a list, its time is measured beside, in the same run.
//
// usage: bench_window MODE TREE PROGRAM_FOLDER [SEARCH [REPLACEMENT]]
//   every MODE first loads the list with the .txt files of TREE (typed folder, typed extension,
//   a click on the load button), then:
//   load          nothing more
//   select-all    clicks "Selez.tutti"; beside it Qt's own selectAll()
//   deselect-all  clicks "Selez.tutti", then times "Deselez.tutti"; beside it Qt's clearSelection()
//   remove        selects the first half of the list (click, shift-click) and times the remove
//                 button; beside it a Qt list of the same entries rebuilt from its unselected ones
//   search        unticks the confirmation and times a search-only pass (the search button)
//   replace       unticks the confirmation and times a replace pass (the replace button)
//   replace-confirmed  ticks the confirmation and times a replace pass that answers Yes to
//                 every proposal
// SEARCH defaults to "needle", REPLACEMENT to "REPL". Backups and the log go to PROGRAM_FOLDER.
// Prints "key value" lines (load_threads and pass_threads: the threads the load and the pass
// ran at once, the window's own among them; prune_ms after a replace pass: from its completion
// box to the end of the removal of the older passes' folders it set aside, which goes on behind
// the box); exits with 1 when the window did not do what it should.

#include <QApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/threads/thread_peak.h"
#include "bench/window/window_driver.h"
#include "platform/files/file_keeping.h"

namespace {

using bench::millisecondsSince;
using bench::ProgramWindow;

struct Settings {
    std::string tree;
    std::string search;
    std::string replacement;
};

double timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents();
    return millisecondsSince(clock);
}

// The threads the work used: the window's own and those it started (the watch's own and the
// toolkit's, there before, left out).
void printThreads(const char* key, bench::ThreadPeak& threads, int before) {
    std::printf("%s %d\n", key, std::max(1, threads.stop() - before + 1));
}

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

int selectedCount(QListWidget* list) { return static_cast<int>(list->selectionModel()->selectedRows().size()); }

void load(ProgramWindow& w, const Settings& s) {
    w.type(controls::txtPATH_RICERCA, QString::fromStdString(bench::systemForm(s.tree) + "\\"));
    w.type(controls::txtESTENSIONE, QStringLiteral("txt"));
    bench::ThreadPeak threads("/proc/self/task");
    const int before = threads.count();
    const auto ms = timed([&] { w.click(controls::cmdCONFERMA); });
    printThreads("load_threads", threads, before);
    const int entries = w.toolkit().listCount(controls::List1);
    expect(w.toolkit().text(controls::txtNUM_FILE) == std::to_string(entries),
           "the count box does not show the entries");
    std::printf("load_ms %.1f\nentries %d\n", ms, entries);
}

void selectAll(ProgramWindow& w, const Settings&) {
    auto* list = w.list();
    const auto ms = timed([&] { w.click(controls::Option3(0)); });
    expect(selectedCount(list) == list->count(), "Selez.tutti left entries unselected");
    list->clearSelection();
    QCoreApplication::processEvents();
    const auto peer = timed([&] { list->selectAll(); });
    std::printf("command_ms %.1f\npeer_ms %.1f\n", ms, peer);
}

void deselectAll(ProgramWindow& w, const Settings&) {
    auto* list = w.list();
    w.click(controls::Option3(0));
    expect(selectedCount(list) == list->count(), "Selez.tutti left entries unselected");
    const auto ms = timed([&] { w.click(controls::Option3(1)); });
    expect(selectedCount(list) == 0, "Deselez.tutti left entries selected");
    list->selectAll();
    QCoreApplication::processEvents();
    const auto peer = timed([&] { list->clearSelection(); });
    std::printf("command_ms %.1f\npeer_ms %.1f\n", ms, peer);
}

// Qt's own list doing the remove's work: the selection read once, the rest put back in one go.
double qtRebuildOfSecondHalf(const QStringList& entries, QWidget* parent) {
    QListWidget list(parent);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setUniformItemSizes(true);
    list.setGeometry(0, 0, 300, 200);
    list.show();
    list.addItems(entries);
    const int half = static_cast<int>(entries.size()) / 2;
    list.selectionModel()->select(QItemSelection(list.model()->index(0, 0), list.model()->index(half - 1, 0)),
                                  QItemSelectionModel::Select);
    QCoreApplication::processEvents();
    return timed([&] {
        QStringList kept;
        for (int row = 0; row < list.count(); ++row) {
            if (!list.selectionModel()->isRowSelected(row, {})) kept.push_back(list.item(row)->text());
        }
        list.clear();
        list.addItems(kept);
    });
}

void removeHalf(ProgramWindow& w, const Settings&) {
    auto* list = w.list();
    const int count = list->count();
    const int half = count / 2;
    expect(half >= 2, "too few entries to remove half of them");
    QStringList entries;
    for (int row = 0; row < count; ++row) entries.push_back(list->item(row)->text());
    w.clickEntry(0, Qt::NoModifier);
    w.clickEntry(half - 1, Qt::ShiftModifier);
    expect(selectedCount(list) == half, "click and shift-click did not select the first half");
    const auto ms = timed([&] { w.click(controls::cmdCANC_FILE); });
    expect(list->count() == count - half && list->item(0)->text() == entries[half],
           "the remove did not leave the second half");
    const auto peer = qtRebuildOfSecondHalf(entries, w.toolkit().window());
    std::printf("command_ms %.1f\npeer_ms %.1f\nremoved %d\n", ms, peer, half);
}

void pass(ProgramWindow& w, platform::Control button, const std::string& replacement, const Settings& s,
          bool confirmed = false) {
    if (confirmed) {
        w.tick(controls::Check1);
    } else {
        w.untick(controls::Check1);
    }
    w.type(controls::Text1, QString::fromStdString(s.search));
    w.type(controls::Text2, QString::fromStdString(replacement));
    bench::ModalWatch watch(confirmed ? bench::ModalWatch::Question::Yes : bench::ModalWatch::Question::No);
    bench::ThreadPeak threads("/proc/self/task");
    const int before = threads.count();
    watch.start();
    w.click(button);
    printThreads("pass_threads", threads, before);
    auto boxes = watch.boxes();
    for (const auto& box : boxes) std::printf("box %zu bytes: %.80s\n", box.prompt.size(), box.prompt.c_str());
    const auto proposals = confirmed && !boxes.empty() ? boxes.size() - 1 : 0;
    expect(!boxes.empty() && boxes.size() == proposals + 1 && boxes.back().prompt == "Elaborazione terminata !",
           "the pass showed other boxes than its proposals and its completion box");
    if (confirmed) std::printf("proposals %zu\n", proposals);
    std::printf("pass_ms %.1f\n", boxes.back().openedAfterMs);
    if (!replacement.empty()) {
        platform::awaitRemovalsAside();
        std::printf("prune_ms %.1f\n", std::max(0.0, watch.elapsedMs() - boxes.back().openedAfterMs));
    }
}

void search(ProgramWindow& w, const Settings& s) { pass(w, controls::Command1, "", s); }
void replace(ProgramWindow& w, const Settings& s) { pass(w, controls::Command8, s.replacement, s); }
void replaceConfirmed(ProgramWindow& w, const Settings& s) { pass(w, controls::Command8, s.replacement, s, true); }

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void(ProgramWindow&, const Settings&)>> modes = {
        {"load", [](ProgramWindow&, const Settings&) {}},
        {"select-all", selectAll},
        {"deselect-all", deselectAll},
        {"remove", removeHalf},
        {"search", search},
        {"replace", replace},
        {"replace-confirmed", replaceConfirmed},
    };
    if (argc < 4 || modes.count(argv[1]) == 0) {
        std::fprintf(
            stderr,
            "usage: %s load|select-all|deselect-all|remove|search|replace|replace-confirmed TREE PROGRAM_FOLDER "
            "[SEARCH [REPLACEMENT]]\n",
            argv[0]);
        return 2;
    }
    const Settings settings{argv[2], argc > 4 ? argv[4] : "needle", argc > 5 ? argv[5] : "REPL"};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    try {
        ProgramWindow window(qtArgc, argv, argv[3]);
        load(window, settings);
        modes.at(argv[1])(window, settings);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::printf("peak_rss_kib %ld\n", bench::peakResidentKiB());
    return 0;
}
