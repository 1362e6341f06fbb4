#include "platform/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/messages/messages.h"
#include "platform/qt/artwork.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_open_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_widgets.h"

namespace platform::qt {

namespace {

// The system's messages are Italian.
const std::string& NameWithBackslash = platform::messages::NameWithBackslash;

// Where a widget keeps the core's bytes of its text when they do not convert both ways.
constexpr int KeptBytesRole = Qt::UserRole;

// Fonts the host may lack, each followed by metric-compatible ones.
QStringList fontFamilies(const std::string& family) {
    const auto name = QString::fromStdString(family);
    if (family == "Arial") return {name, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    if (family == "MS Sans Serif") {
        return {name, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
    }
    return {name};
}

// Sizes are given in points at 96 dots per inch; in pixels the layout stays the same on any screen.
QFont qtFont(const Font& font) {
    QFont f;
    f.setFamilies(fontFamilies(font.family));
    f.setPixelSize(static_cast<int>(std::lround(font.points * 96.0 / 72.0)));
    f.setBold(font.bold);
    // The stand-ins for "MS Sans Serif" run a little wider than it: set a touch closer, the
    // captions fit where the window has room for them.
    if (font.family == "MS Sans Serif" && !QFontInfo(f).family().startsWith(QLatin1String("M"))) {
        f.setLetterSpacing(QFont::PercentageSpacing, 96);
    }
    return f;
}

QColor qtColour(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

// The shown text of a widget that has one.
QString shownText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

void setShownText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

// The filter of the open dialog, given as "*.*" or as "description|patterns|...": any name on
// this host for "*.*", which on Windows matches names without a dot too.
QString qtFilter(const std::string& filter) {
    const auto parts = toShown(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const auto& description = parts[i];
        const auto patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        QStringList host;
        for (auto pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            host << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (host.isEmpty()) host << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description, host.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove: return true;
    default: return false;
    }
}

// Keeps the mouse pointer a plain arrow while a box or dialog waits for the user, also under
// the busy pointer.
struct ArrowWhileAsking {
    explicit ArrowWhileAsking(bool busy) : active(busy) {
        if (active) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (active) QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;
    bool active;
};

}  // namespace

// The list's scrolling width: at least the extent the core set, and wide enough for its widest
// entry. With uniform item sizes the list asks only one entry for its size, so the width is the
// list's, not the entry's.
class QtToolkit::ListExtent final : public QStyledItemDelegate {
public:
    explicit ListExtent(QListWidget* list) : QStyledItemDelegate(list), metrics_(list->font()) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max({size.width(), extent, widest}));
        return size;
    }

    // Summing cached widths of characters costs a small part of laying out every entry, which a
    // scan of thousands of files would feel; kerning is left out, the margin covers it.
    void widen(const QString& entry) {
        int width = 0;
        for (const QChar c : entry) {
            if (c.isSurrogate()) {
                width = metrics_.horizontalAdvance(entry);
                break;
            }
            width += advance(c);
        }
        widest = std::max(widest, width + Margin);
    }

    int extent = 0;
    int widest = 0;

private:
    static constexpr int Margin = 12;

    // Most characters of a path are Latin-1: a plain table serves them, a hash the others.
    int advance(QChar c) {
        auto& cached = c.unicode() < latin1_.size() ? latin1_[c.unicode()] : others_[c.unicode()];
        if (cached == 0) cached = static_cast<std::int16_t>(metrics_.horizontalAdvance(c) + 1);
        return cached - 1;
    }

    QFontMetrics metrics_;
    std::array<std::int16_t, 256> latin1_{};
    QHash<char16_t, std::int16_t> others_;
};

// The list, laid out whole as soon as entries reach it: a scan hands it its entries at a pump,
// right before the window handles its events, so the entries it holds are drawn and take clicks
// at that pump. Left to Qt, the layout would come after the pump has painted the list, and each
// insertion would undo it again: a list kept blank for a whole scan.
class QtToolkit::EntryList final : public QListWidget {
public:
    using QListWidget::QListWidget;
    void layOutNow() { executeDelayedItemsLayout(); }
    // Nanoseconds the last painting took.
    qint64 paintCost() const { return paintCost_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QElapsedTimer painting;
        painting.start();
        QListWidget::paintEvent(event);
        paintCost_ = painting.nsecsElapsed();
    }

private:
    qint64 paintCost_ = 0;
};

// While the window shows work, user input for it is swallowed: it takes no clicks or typing,
// and none is held back to run when the work is over. Escape pressed in the window, work shown
// or not, asks the click under way to stop (WindowWork forgets it when the work is over).
class QtToolkit::InputGuard final : public QObject {
public:
    explicit InputGuard(WindowWork& work) : work_(work) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (window == nullptr || !isUserInput(event->type())) return false;
        const auto* w = qobject_cast<const QWidget*>(receiver);
        if (w == nullptr || w->window() != window) return false;
        if (isStopKey(*event)) work_.stopKeyPressed();
        return active;
    }

    bool active = false;
    const QWidget* window = nullptr;

private:
    static bool isStopKey(const QEvent& event) {
        return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    }

    WindowWork& work_;
};

QtToolkit::QtToolkit() = default;

QtToolkit::~QtToolkit() {
    inputGuard_.reset();
    controls_.clear();
    window_.reset();
}

QWidget* QtToolkit::window() const {
    addPendingEntries();
    return window_.get();
}

QWidget* QtToolkit::widget(std::string_view name) const {
    addPendingEntries();
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second.widget.data();
}

QtToolkit::State& QtToolkit::control(Control name) {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

const QtToolkit::State& QtToolkit::control(Control name) const {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

QListWidget* QtToolkit::list(Control name) const {
    addPendingEntries();
    return listWidget(name);
}

QListWidget* QtToolkit::listWidget(Control name) const {
    auto* l = qobject_cast<QListWidget*>(control(name).widget.data());
    if (l == nullptr) throw std::invalid_argument(name.name() + " is no list");
    return l;
}

void QtToolkit::createWindow(const WindowSpec& layout) {
    // A new window starts with no click handlers; its owner connects them after creating it.
    handlers_.clear();
    controls_.clear();
    optionGroups_.clear();
    window_.reset();

    window_ = std::make_unique<MainWindow>([this] { return work_.mayClose(); });
    if (!inputGuard_) inputGuard_ = std::make_unique<InputGuard>(work_);
    inputGuard_->window = window_.get();
    window_->setObjectName(QString::fromStdString(layout.name));
    window_->setFixedSize(layout.clientWidth, layout.clientHeight);
    window_->setWindowIcon(programIcon());
    window_->setFont(qtFont(Font{}));
    setWindowCaption(layout.caption);

    for (const auto& c : layout.controls) {
        QWidget* parent = c.container.empty() ? window_.get() : control(c.container).widget.data();
        auto* w = c.visible ? build(c, parent) : nullptr;
        controls_.insert_or_assign(c.name, State{c, w, c.text, {}, keptBytes(c.text, toShown(c.text))});
        if (auto* e = qobject_cast<QLineEdit*>(w)) forgetTextReadOnChange(e, c.name);
    }
    nameTextBoxesAfterCaptions();
    setFocusOrder(layout.focusOrder);
}

void QtToolkit::forgetTextReadOnChange(QLineEdit* box, const std::string& name) {
    QObject::connect(box, &QLineEdit::textChanged, box, [this, name] {
        if (const auto found = controls_.find(name); found != controls_.end()) found->second.textRead.reset();
    });
}

QWidget* QtToolkit::build(const ControlSpec& c, QWidget* parent) {
    auto* w = newWidget(c, parent);
    if (w == nullptr) return nullptr;
    w->setObjectName(QString::fromStdString(c.name));
    w->setGeometry(c.left, c.top, c.width, c.height);
    w->setFont(qtFont(c.font));
    w->setEnabled(c.enabled);
    auto palette = w->palette();
    if (c.foreground) palette.setColor(QPalette::WindowText, qtColour(*c.foreground));
    if (c.background) {
        const auto role = c.kind == ControlKind::TextBox ? QPalette::Base : QPalette::Window;
        palette.setColor(role, qtColour(*c.background));
        if (role == QPalette::Window && !c.transparent) w->setAutoFillBackground(true);
    }
    w->setPalette(palette);

    const auto caption = toShown(c.text);
    setShownText(w, caption);
    w->setAccessibleName(c.kind == ControlKind::Image ? pictureDescription(c.picture)
                         : caption.isEmpty()          ? QString::fromStdString(c.name)
                                                      : caption);
    return w;
}

QWidget* QtToolkit::newWidget(const ControlSpec& c, QWidget* parent) {
    const auto clicks = [this, name = c.name](QAbstractButton* b) {
        QObject::connect(b, &QAbstractButton::clicked, b, [this, name] { click(name); });
        return b;
    };
    switch (c.kind) {
    case ControlKind::Label: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    case ControlKind::TextBox: {
        auto* e = new QLineEdit(parent);
        // A text box holds as much as the core puts in it.
        e->setMaxLength(std::numeric_limits<int>::max());
        e->setReadOnly(c.readOnly);
        return e;
    }
    case ControlKind::Button: return clicks(new CaptionButton(parent));
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(parent);
        b->setChecked(c.ticked);
        return clicks(b);
    }
    case ControlKind::OptionButton: {
        // Auto-exclusive, so assistive technology sees a radio button; the group decides.
        auto* b = new QRadioButton(parent);
        auto*& group = optionGroups_[c.container];
        if (group == nullptr) {
            // Exclusive, yet starting with none selected.
            group = new QButtonGroup(window_.get());
            group->setExclusive(true);
        }
        group->addButton(b);
        return clicks(b);
    }
    case ControlKind::ListBox: {
        auto* l = new EntryList(parent);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(false);
        // Uniform sizes keep appending and the event pump cheap with thousands of entries.
        l->setUniformItemSizes(true);
        l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        l->setItemDelegate(new ListExtent(l));
        return l;
    }
    case ControlKind::Frame: return new QGroupBox(parent);
    case ControlKind::Image: {
        auto* p = new PictureBox(parent, picture(c.picture, QSize(c.width, c.height)),
                                 [this, name = c.name] { click(name); });
        p->setToolTip(pictureDescription(c.picture));
        return p;
    }
    case ControlKind::Shape: return new ShapeOutline(parent);
    case ControlKind::OpenDialog: return nullptr;
    }
    return nullptr;
}

// A text box has no caption of its own; it is named, for screen readers, after the label on its
// left or the button right above it.
void QtToolkit::nameTextBoxesAfterCaptions() {
    const auto overlap = [](int a, int aLength, int b, int bLength) {
        return std::min(a + aLength, b + bLength) - std::max(a, b);
    };
    for (auto& [boxName, box] : controls_) {
        if (box.layout.kind != ControlKind::TextBox || box.widget == nullptr) continue;
        const auto& b = box.layout;
        State* introducer = nullptr;
        int nearest = std::numeric_limits<int>::max();
        for (auto& [name, other] : controls_) {
            const auto& o = other.layout;
            if (o.container != b.container || other.widget == nullptr) continue;
            int distance = std::numeric_limits<int>::max();
            if (o.kind == ControlKind::Label && o.left < b.left &&
                overlap(o.top, o.height, b.top, b.height) * 2 >= b.height) {
                distance = b.left - (o.left + o.width);
            } else if (o.kind == ControlKind::Button && o.top < b.top &&
                       overlap(o.left, o.width, b.left, b.width) * 2 >= b.width) {
                distance = b.top - (o.top + o.height);
            }
            if (distance >= -2 && distance <= 16 && distance < nearest) {
                nearest = distance;
                introducer = &other;
            }
        }
        if (introducer == nullptr) continue;
        introducer->introduces.push_back(boxName);
        box.widget->setAccessibleName(shownText(introducer->widget));
    }
}

void QtToolkit::setFocusOrder(const std::vector<std::string>& order) {
    for (auto& [name, c] : controls_) {
        if (c.widget == nullptr) continue;
        const bool inOrder = std::find(order.begin(), order.end(), name) != order.end();
        if (!inOrder) c.widget->setFocusPolicy(Qt::NoFocus);
    }
    QWidget* previous = nullptr;
    for (const auto& name : order) {
        auto* w = widget(name);
        if (w == nullptr) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (!order.empty()) {
        if (auto* first = widget(order.front())) first->setFocus(Qt::OtherFocusReason);
    }
}

void QtToolkit::showWindow() {
    if (!window_) return;
    window_->show();
    window_->activateWindow();
}

void QtToolkit::setWindowCaption(const std::string& caption) {
    caption_ = caption;
    if (window_ && !work_.working()) window_->setWindowTitle(toShown(caption));
}

void QtToolkit::endProgram() {
    if (window_) window_->hide();
    std::fflush(nullptr);
    // At once: no event loop, no destructors that could run more of the program.
    std::_Exit(0);
}

void QtToolkit::connectClick(std::string_view baseName, ClickHandler handler) {
    handlers_.insert_or_assign(std::string(baseName), std::move(handler));
}

void QtToolkit::click(const std::string& name) {
    const Control clicked(name);
    const auto found = handlers_.find(clicked.base());
    if (found == handlers_.end()) return;
    const auto handler = found->second;
    work_.click(handler, clicked.index(), [this] { addPendingEntries(); });
}

void QtToolkit::showOwnCaption() { window_->setWindowTitle(toShown(caption_)); }

void QtToolkit::dropHeldInput() {
    addPendingEntries();
    inputGuard_->active = true;
    QCoreApplication::processEvents();
    inputGuard_->active = false;
}

std::string QtToolkit::text(Control name) const {
    const auto& c = control(name);
    if (c.widget == nullptr) return c.text;
    if (c.textRead) return *c.textRead;
    auto read = coreText(shownText(c.widget), c.kept);
    if (qobject_cast<const QLineEdit*>(c.widget.data()) != nullptr) c.textRead = read;
    return read;
}

void QtToolkit::setText(Control name, const std::string& text) {
    auto& c = control(name);
    if (c.widget == nullptr) {
        c.text = text;
        return;
    }
    const auto shown = toShown(text);
    setShownText(c.widget, shown);
    c.kept = keptBytes(text, shown);
    c.textRead.reset();
    if (!c.named && c.layout.kind != ControlKind::TextBox && c.layout.kind != ControlKind::Image) {
        c.widget->setAccessibleName(shown);
    }
    for (const auto& box : c.introduces) {
        if (!control(box).named) widget(box)->setAccessibleName(shown);
    }
}

void QtToolkit::setAccessibleName(Control name, const std::string& accessibleName) {
    auto& c = control(name);
    c.named = true;
    if (c.widget != nullptr) c.widget->setAccessibleName(toShown(accessibleName));
}

int QtToolkit::value(Control name) const {
    const auto* b = qobject_cast<const QAbstractButton*>(control(name).widget.data());
    return b != nullptr && b->isChecked() ? 1 : 0;
}

void QtToolkit::setValue(Control name, int value) {
    auto* b = qobject_cast<QAbstractButton*>(control(name).widget.data());
    if (b == nullptr) return;
    auto* group = b->group();
    // An exclusive group keeps its checked button; leaving none selected needs it relaxed.
    if (group != nullptr && value == 0) group->setExclusive(false);
    b->setChecked(value != 0);
    if (group != nullptr && value == 0) group->setExclusive(true);
}

bool QtToolkit::enabled(Control name) const {
    const auto& c = control(name);
    return c.widget != nullptr ? c.widget->isEnabled() : c.layout.enabled;
}

void QtToolkit::setEnabled(Control name, bool enabled) {
    auto& c = control(name);
    if (c.widget != nullptr) c.widget->setEnabled(enabled);
}

void QtToolkit::listClear(Control name) {
    auto* l = listWidget(name);
    std::erase_if(pending_, [l](const PendingEntries& p) { return p.list == l; });
    l->clear();
    static_cast<ListExtent*>(l->itemDelegate())->widest = 0;
}

void QtToolkit::listAppend(Control name, const std::string& entry) {
    auto* l = listWidget(name);
    if (pending_.empty() || pending_.back().list != l) {
        addPendingEntries();
        pending_.push_back({l, {}, {}});
    }
    auto& batch = pending_.back();
    const auto shown = toShown(entry);
    if (auto kept = keptBytes(entry, shown); kept.isValid()) {
        batch.kept.emplace_back(batch.shown.size(), std::move(kept));
    }
    static_cast<ListExtent*>(l->itemDelegate())->widen(shown);
    batch.shown.push_back(shown);
    // Outside a click anyone may read the widget at once; inside one, only through the toolkit
    // or an event, and both add the pending entries first.
    if (!work_.inClick()) addPendingEntries();
}

void QtToolkit::addPendingEntries() const {
    if (pending_.empty()) return;
    QElapsedTimer handing;
    handing.start();
    // Taken out first: adding entries may run code that reads a list.
    auto batches = std::exchange(pending_, {});
    for (const auto& batch : batches) {
        if (batch.list == nullptr) continue;
        const int first = batch.list->count();
        batch.list->addItems(batch.shown);
        for (const auto& [position, kept] : batch.kept) {
            batch.list->item(first + static_cast<int>(position))->setData(KeptBytesRole, kept);
        }
        static_cast<EntryList*>(batch.list.data())->layOutNow();
    }
    handOverCost_ = handing.nsecsElapsed();
    lastHandOver_.start();
}

// A list is laid out whole at each hand-over, in time that grows with its length, and painted
// again: short lists take their entries at every pump, longer ones once the time since the last
// hand-over is some times what it and the painting took, so showing the list stays a small part
// of a long load. Meanwhile the pumps show, and take clicks on, every entry handed over before.
bool QtToolkit::handOverDue() const {
    qsizetype held = 0;
    qint64 painting = 0;
    for (const auto& batch : pending_) {
        if (batch.list == nullptr) continue;
        held += batch.list->count();
        painting = std::max(painting, static_cast<const EntryList*>(batch.list.data())->paintCost());
    }
    return held < ShortList || !lastHandOver_.isValid() ||
           lastHandOver_.nsecsElapsed() >= HandOverShare * (handOverCost_ + painting);
}

void QtToolkit::listRemove(Control name, int position) {
    auto* l = list(name);
    if (position < 0 || position >= l->count()) throw std::out_of_range("no list entry " + std::to_string(position));
    delete l->takeItem(position);
}

int QtToolkit::listCount(Control name) const { return list(name)->count(); }

namespace {

QListWidgetItem* entryAt(QListWidget* l, int position) {
    auto* item = l->item(position);
    if (item == nullptr) throw std::out_of_range("no list entry " + std::to_string(position));
    return item;
}

}  // namespace

std::string QtToolkit::listText(Control name, int position) const {
    const auto* item = entryAt(list(name), position);
    return coreText(item->text(), item->data(KeptBytesRole));
}

bool QtToolkit::listSelected(Control name, int position) const { return entryAt(list(name), position)->isSelected(); }

void QtToolkit::listSetSelected(Control name, int position, bool selected) {
    entryAt(list(name), position)->setSelected(selected);
}

int QtToolkit::listFocused(Control name) const { return list(name)->currentRow(); }

// One selection range: entry by entry, the selection would hold a range for each entry and
// every later change would go over all of them.
void QtToolkit::listSetRangeSelected(Control name, int first, int last, bool selected) {
    auto* l = list(name);
    if (last < first) return;
    if (first < 0 || last >= l->count()) {
        throw std::out_of_range("no list entries " + std::to_string(first) + " to " + std::to_string(last));
    }
    const QItemSelection range(l->model()->index(first, 0), l->model()->index(last, 0));
    l->selectionModel()->select(range, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

std::vector<bool> QtToolkit::listSelection(Control name) const {
    auto* l = list(name);
    std::vector<bool> flags(static_cast<std::size_t>(l->count()), false);
    for (const auto& range : l->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) flags[static_cast<std::size_t>(row)] = true;
    }
    return flags;
}

// All rows go in with one insertion.
void QtToolkit::listReplace(Control name, const std::vector<std::string>& entries) {
    listClear(name);
    for (const auto& entry : entries) listAppend(name, entry);
    addPendingEntries();
}

void QtToolkit::listSetHorizontalExtent(Control name, int pixels) {
    auto* l = list(name);
    static_cast<ListExtent*>(l->itemDelegate())->extent = pixels;
    l->doItemsLayout();
}

Answer QtToolkit::messageBox(const std::string& prompt, Buttons buttons, const std::optional<std::string>& title) {
    return ask(prompt, std::nullopt, buttons, title);
}

Answer QtToolkit::messageBoxAround(const std::string& prompt, PromptStretch shown, Buttons buttons,
                                   const std::optional<std::string>& title) {
    return ask(prompt, shown, buttons, title);
}

Answer QtToolkit::ask(const std::string& prompt, std::optional<PromptStretch> shown, Buttons buttons,
                      const std::optional<std::string>& title) {
    work_.beforeAsking();
    addPendingEntries();
    ArrowWhileAsking arrow(busy_);
    return runMessageBox(window_.get(), toShown(title.value_or(applicationName_)), prompt, buttons, shown);
}

void QtToolkit::beep() { QApplication::beep(); }

void QtToolkit::setBusyPointer(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtToolkit::pumpEvents() {
    if (lastPump_.isValid() && lastPump_.elapsed() < FrameMilliseconds) return;
    // A frame runs from one pump's start to the next: time spent handling events counts.
    lastPump_.start();
    if (handOverDue()) addPendingEntries();
    QCoreApplication::processEvents();
}

bool QtToolkit::takeStopRequest() { return work_.takeStopRequest(); }

bool QtToolkit::showWork(const std::string& what) {
    if (!window_) return false;
    work_.workShown();
    if (lastWorkShown_.isValid() && lastWorkShown_.elapsed() < FrameMilliseconds) return false;
    window_->setWindowTitle(toShown(workCaption(what, caption_)));
    addPendingEntries();
    // Input is handed over and swallowed, not held back: the guard sees Escape meanwhile.
    inputGuard_->active = true;
    QCoreApplication::processEvents();
    inputGuard_->active = false;
    lastWorkShown_.start();
    return true;
}

std::string QtToolkit::openFileDialog(const OpenDialogRequest& request) {
    work_.beforeAsking();
    addPendingEntries();
    // The folder as the scan finds it, letter case included; none: the dialog starts where it likes.
    const auto found = request.initialFolder.empty() ? std::nullopt : existingFolder(request.initialFolder);
    const auto folder = found ? shownHostPath(*found) : QString();
    QString chosen;
    {
        ArrowWhileAsking arrow(busy_);
        chosen = runOpenDialog(window_.get(), toShown(request.title), folder, qtFilter(request.filter));
    }
    // In the system's form "\" separates folders: a name holding one would stand for another file.
    if (chosen.contains(QLatin1Char('\\'))) {
        beep();
        messageBox(NameWithBackslash, Buttons::Ok);
        return {};
    }
    return chosen.isEmpty() ? std::string() : systemPath(chosen);
}

}  // namespace platform::qt
