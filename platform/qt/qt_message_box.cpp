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
#include <QVBoxLayout>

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

QString omitted(qsizetype characters) {
    return QStringLiteral(" \u2026 [%1 more characters not shown]").arg(characters);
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

QStringList linesOf(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

bool fitsInLabel(const QString& shown) {
    if (shown.size() > LongestLabelPrompt) return false;
    const auto lines = shown.split(QLatin1Char('\n'));
    if (lines.size() > MostLabelLines) return false;
    for (const auto& line : lines) {
        if (line.size() > LongestLabelLine) return false;
    }
    return true;
}

QWidget* promptWidget(const QString& shown, QWidget* parent) {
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

Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons) {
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
    const auto shown = promptForDisplay(prompt);
    auto* text = promptWidget(shown, &dialog);
    text->setAccessibleName(shown.left(200));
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
        answer = box->standardButton(button) == QDialogButtonBox::Yes ? Answer::Yes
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
