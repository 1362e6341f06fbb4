// The scenarios through the Linux window, on Qt's offscreen platform.
// usage: test_parity_qt OUT_FOLDER

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/module1.h"
#include "platform/files/files.h"
#include "tests/parity/parity.h"
#include "tests/support/temp_dir.h"
#include "tests/window/qt_driver.h"

namespace {

using namespace window_testing;

// The CR of a CR LF pair is dropped and its LF kept, while a CR alone becomes LF: "a\r\nb\rc"
// gives "a\nb\nc". Prompts then compare equal whichever line ends a host shows.
std::string withNewLines(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

// Any letter but Y and N means Ok, which covers the O used when the answers run out.
QDialogButtonBox::StandardButton buttonFor(char answer) {
    switch (answer) {
    case 'Y': return QDialogButtonBox::Yes;
    case 'N': return QDialogButtonBox::No;
    default: return QDialogButtonBox::Ok;
    }
}

// Drives the one toolkit the whole process shares, while files_ and window_ are new for each
// scenario.
class QtWindow final : public parity::WindowDriver {
public:
    explicit QtWindow(const std::string& programFolder) {
        // The program folder is set before the start, so the window begins with this scenario's
        // folder and not the one before. The wait that follows holds back the first click until
        // the window is on screen.
        window_testing::toolkit().setProgramFolder(programFolder);
        window_ = app::start(window_testing::toolkit(), files_);
        if (!QTest::qWaitForWindowExposed(window_testing::toolkit().window())) {
            throw std::runtime_error("the window was not shown");
        }
    }

    platform::Toolkit& toolkit() override { return window_testing::toolkit(); }

    void type(const std::string& control, const std::string& text) override {
        toolkit().setText(platform::Control(control), text);
    }

    std::vector<std::string> click(const std::string& control, const std::string& answers) override {
        std::vector<std::string> prompts;
        // A box pressed is hidden before the press returns: any box showing later is the next.
        QTimer boxes;
        boxes.setInterval(5);
        // The click below does not return while a box is open, so the boxes are answered from this
        // timer, which runs in the box's own event loop. The captured references stay good because
        // the timer is a local and ends with the function.
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            auto* box = QApplication::activeModalWidget();
            if (box == nullptr || !box->isVisible()) return;
            // The number of prompts so far is the index of this box: with "YN" the first box gets
            // Y, the second N and a third O. That is why the answer is taken before the prompt is
            // added.
            const auto answer = prompts.size() < answers.size() ? answers[prompts.size()] : 'O';
            prompts.push_back(withNewLines(promptOf(box).toStdString()));
            // A box without the button asked for is answered with its first and said so.
            auto* buttons = box->findChild<QDialogButtonBox*>();
            QAbstractButton* pressed = buttons->button(buttonFor(answer));
            if (pressed == nullptr) {
                prompts.back() += " (answered with its first button)";
                pressed = buttons->buttons().front();
            }
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
        boxes.start();
        window_testing::click(control);
        return prompts;
    }

    void selectEntry(int position) override {
        auto* list = widgetAs<QListWidget>("List1");
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list around it.
        window_testing::click(list->viewport(), Qt::ControlModifier,
                              list->visualItemRect(list->item(position)).center());
    }

private:
    platform::FileSystem files_;
    // Declared after files_, which app::start is given, so it is destroyed first.
    std::unique_ptr<app::frmALBUM> window_;
};

std::unique_ptr<parity::WindowDriver> makeWindow(const std::string& programFolder) {
    return std::make_unique<QtWindow>(programFolder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
        return 2;
    }
    platform::qt::QtApplication application(argc, argv);
    window_testing::setApplication(application);
    const testing_support::TempDir work;
    // runAll removes the folder it is given at the start of each scenario and at the end, so it
    // gets one below the temporary folder. The names are printed when all scenarios are done, as
    // the loop first evaluates the whole call.
    for (const auto& name : parity::runAll(makeWindow, work / "scenario", argv[1])) std::printf("%s\n", name.c_str());
    return 0;
}
