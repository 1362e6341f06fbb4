#include "platform/qt/qt_message_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

// Bounds on what is laid out: far more than anyone reads in a message box, far less than what
// would make it slow to open.
constexpr qsizetype LongestLineShown = 10'000;
constexpr qsizetype MostCharactersShown = 100'000;
// A prompt this small is shown as a plain label, as an ordinary message box.
constexpr qsizetype LongestLabelPrompt = 400;
constexpr qsizetype LongestLabelLine = 90;
constexpr int MostLabelLines = 12;

// Around a stretch that must be seen: the start of the prompt (what it asks), the text on each
// side of the stretch, each end of a longer stretch, and the end of the prompt (a question there).
// A gap shorter than a note of it is not cut.
constexpr qsizetype StartKept = 300;
constexpr qsizetype AroundKept = 2'000;
constexpr qsizetype StretchEndKept = 3'000;
constexpr qsizetype EndKept = 300;
constexpr qsizetype ShortestCut = 100;

QString omitted(qsizetype characters) {
    return QStringLiteral(" \u2026 [altri %1 caratteri non mostrati]").arg(characters);
}

QString omittedBetween(qsizetype characters) {
    return QStringLiteral(" \u2026 [%1 caratteri non mostrati] \u2026 ").arg(characters);
}

// A position moved off the second half of a surrogate pair.
qsizetype onCharacter(const QString& text, qsizetype at) {
    at = std::clamp<qsizetype>(at, 0, text.size());
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate()) --at;
    return at;
}

QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Cuts at a character boundary at or before length.
QString head(const QString& text, qsizetype length) {
    if (length > 0 && length < text.size() && text.at(length).isLowSurrogate()) --length;
    return text.left(length);
}

QString shortened(const QString& line) {
    if (line.size() <= LongestLineShown) return line;
    const auto kept = head(line, LongestLineShown);
    return kept + omitted(line.size() - kept.size());
}

QStringList linesOf(const QString& text) { return withLineFeeds(text).split(QLatin1Char('\n')); }

bool fitsInLabel(const QString& shown) {
    if (shown.size() > LongestLabelPrompt) return false;
    const auto lines = shown.split(QLatin1Char('\n'));
    if (lines.size() > MostLabelLines) return false;
    for (const auto& line : lines) {
        if (line.size() > LongestLabelLine) return false;
    }
    return true;
}

// Marks the stretch and, once the box shows, scrolls it to the middle of the area.
void markStretch(QPlainTextEdit* area, qsizetype start, qsizetype length) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(area->document());
    mark.cursor.setPosition(static_cast<int>(start));
    mark.cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(255, 255, 0));
    mark.format.setForeground(QColor(0, 0, 0));
    area->setExtraSelections({mark});
    auto at = QTextCursor(area->document());
    at.setPosition(static_cast<int>(start));
    area->setTextCursor(at);
    // Only a shown area knows its height.
    QTimer::singleShot(0, area, [area] { area->centerCursor(); });
}

QWidget* promptWidget(const MarkedPrompt& prompt, QWidget* parent) {
    const auto& shown = prompt.text;
    // A prompt that fits in a label is seen whole.
    if (fitsInLabel(shown)) {
        auto* label = new QLabel(shown, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setObjectName(QStringLiteral("prompt"));
        return label;
    }
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(QStringLiteral("prompt"));
    area->setReadOnly(true);
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setPlainText(shown);
    area->setMinimumSize(520, 220);
    if (prompt.markStart >= 0) markStretch(area, prompt.markStart, prompt.markLength);
    return area;
}

QRect availableArea(QWidget* parent) {
    const auto* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

QString promptForDisplay(std::string_view prompt) {
    const auto lines = linesOf(toShown(prompt));
    QStringList shown;
    qsizetype total = 0;
    const auto last = shortened(lines.back());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        auto line = shortened(lines[i]);
        if (total + line.size() + last.size() > MostCharactersShown) {
            qsizetype rest = 0;
            for (qsizetype j = i; j + 1 < lines.size(); ++j) rest += lines[j].size() + 1;
            shown << omitted(rest).trimmed();
            break;
        }
        total += line.size() + 1;
        shown << line;
    }
    shown << last;
    return shown.join(QLatin1Char('\n'));
}

MarkedPrompt promptAround(std::string_view prompt, PromptStretch stretch) {
    const auto start = std::min(stretch.start, prompt.size());
    const auto end = start + std::min(stretch.length, prompt.size() - start);
    const auto before = withLineFeeds(toShown(prompt.substr(0, start)));
    const auto marked = withLineFeeds(toShown(prompt.substr(start, end - start)));
    const auto text = before + marked + withLineFeeds(toShown(prompt.substr(end)));
    const auto markStart = before.size();
    const auto markEnd = markStart + marked.size();
    if (text.size() <= LongestLineShown) return {text, markStart, marked.size()};

    const auto stretchEnds = std::min(marked.size(), StretchEndKept);
    std::vector<std::pair<qsizetype, qsizetype>> kept = {
        {0, StartKept},
        {markStart - AroundKept, markStart + stretchEnds},
        {markEnd - stretchEnds, markEnd + AroundKept},
        {text.size() - EndKept, text.size()},
    };
    for (auto& [from, to] : kept) {
        from = onCharacter(text, from);
        to = onCharacter(text, to);
    }
    std::sort(kept.begin(), kept.end());
    MarkedPrompt shown{{}, -1, 0};
    qsizetype keptTo = 0;
    qsizetype shownMarkEnd = -1;
    for (auto [from, to] : kept) {
        if (to <= keptTo) continue;
        from = std::max(from, keptTo);
        if (from - keptTo < ShortestCut) {
            from = keptTo;
        } else {
            shown.text += omittedBetween(from - keptTo);
        }
        const auto at = shown.text.size() - from;  // where a position of text stands in what is shown
        shown.text += text.mid(from, to - from);
        if (shown.markStart < 0 && from <= markStart && markStart <= to) shown.markStart = at + markStart;
        if (shownMarkEnd < 0 && from <= markEnd && markEnd <= to) shownMarkEnd = at + markEnd;
        keptTo = to;
    }
    shown.markLength = shownMarkEnd - shown.markStart;
    return shown;
}

Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons,
                     std::optional<PromptStretch> stretch) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("messageBox"));
    dialog.setWindowTitle(title);
    dialog.setModal(true);

    auto* body = new QHBoxLayout;
    if (buttons == Buttons::YesNo) {
        auto* icon = new QLabel(&dialog);
        const auto size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(size));
        icon->setAlignment(Qt::AlignTop);
        body->addWidget(icon);
    }
    const auto shown = stretch ? promptAround(prompt, *stretch) : MarkedPrompt{promptForDisplay(prompt), -1, 0};
    auto* text = promptWidget(shown, &dialog);
    text->setAccessibleName(shown.text.left(200));
    body->addWidget(text, 1);

    auto* box = new QDialogButtonBox(&dialog);
    box->setCenterButtons(true);
    if (buttons == Buttons::YesNo) {
        box->addButton(QDialogButtonBox::Yes)->setDefault(true);
        box->addButton(QDialogButtonBox::No);
    } else {
        box->addButton(QDialogButtonBox::Ok)->setDefault(true);
    }
    auto answer = buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    QObject::connect(box, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
        answer = box->standardButton(button) == QDialogButtonBox::Yes  ? Answer::Yes
                 : box->standardButton(button) == QDialogButtonBox::No ? Answer::No
                                                                       : Answer::Ok;
        dialog.done(static_cast<int>(answer));
    });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body, 1);
    layout->addWidget(box);

    const auto area = availableArea(parent);
    dialog.setMaximumSize(area.width() * 9 / 10, area.height() * 9 / 10);
    dialog.adjustSize();
    dialog.exec();
    return answer;
}

}  // namespace platform::qt
