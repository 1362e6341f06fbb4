// Times one whole load of the list through the real window: the Qt toolkit, its list widget and
// its event pump, on the offscreen platform unless another is asked for.
//
// usage: bench_scan TREE [EXTENSION]     (TREE is a host path; EXTENSION defaults to txt)
// Prints the load's time, the number of entries and the peak resident memory before and after.

#include <QAbstractButton>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/module1.h"
#include "common/controls.h"
#include "platform/files.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_toolkit.h"

namespace {

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The system's form of a host path: "\" separates folders.
std::string systemForm(const std::filesystem::path& hostPath) {
    auto text = std::filesystem::absolute(hostPath).lexically_normal().string();
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [EXTENSION]\n", argv[0]);
        return 2;
    }
    const std::string tree = argv[1];
    const std::string extension = argc > 2 ? argv[2] : "txt";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    int qtArgc = 1;
    platform::qt::QtApplication application(qtArgc, argv);
    platform::FileSystem files;
    const auto window = app::Main(application.toolkit(), files);
    auto& toolkit = dynamic_cast<platform::qt::QtToolkit&>(application.toolkit());
    toolkit.setText(controls::txtPATH_RICERCA, systemForm(tree));
    toolkit.setText(controls::txtESTENSIONE, extension);
    auto* load = qobject_cast<QAbstractButton*>(toolkit.widget("cmdCONFERMA"));
    if (load == nullptr) {
        std::fprintf(stderr, "no load button\n");
        return 1;
    }

    const long residentBefore = peakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    load->click();  // the button's own click signal runs the load to its end
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long residentAfter = peakResidentKiB();

    const auto milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    std::printf("load_ms %.1f\nentries %d\ncount_box %s\npeak_rss_before_kib %ld\npeak_rss_after_kib %ld\n",
                milliseconds, toolkit.listCount(controls::List1), toolkit.text(controls::txtNUM_FILE).c_str(), residentBefore,
                residentAfter);
    return 0;
}
