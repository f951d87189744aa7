// The list's rows drawn plain, and its keys and clicks turned into the panel's signals, with the
// type-ahead taking the typed characters.
#include "LinkListView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "EntryListModel.h"

namespace trevalo::ui {
namespace {

// Plain rows: the text from the left edge, cut off at the right edge without an ellipsis.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // No width of its own: rows are as wide as the list, so there is nothing to scroll to.
        return {1, LinkListView::ItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        if (selected)
            painter->fillRect(option.rect, colours.color(QPalette::Active, QPalette::Highlight));
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(
            colours.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = option.rect.adjusted(2, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        if ((option.state & QStyle::State_HasFocus) && selected) {
            QPen dotted(colours.color(QPalette::Active, QPalette::HighlightedText), 1, Qt::DotLine);
            painter->setPen(dotted);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
};

bool IsTypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    return text.size() == 1 && text[0].isPrint();
}

}  // namespace

LinkListView::LinkListView(EntryListModel& model, QWidget* parent)
    : QListView(parent), model_(model) {
    setModel(&model_);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A sunken 2-pixel edge, inside which lies the client area.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

int LinkListView::SelectedIndex() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
    return current.row();
}

void LinkListView::SelectIndex(int index) {
    if (index < 0 || index >= model_.rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex target = model_.index(index);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

void LinkListView::keyPressEvent(QKeyEvent* event) {
    emit KeyPressed(event->key());
    const bool backspace = event->key() == Qt::Key_Backspace;
    if (backspace || IsTypedCharacter(*event)) {
        const QChar typed = backspace ? QChar() : event->text()[0];
        if (const auto found = typeAhead_.Type(typed, backspace, model_.Entries()))
            SelectIndex(*found);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void LinkListView::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its press, not its release.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    emit KeyReleased(event->key());
    event->accept();
}

// A press below the last row leaves the selection as it is.
void LinkListView::mousePressEvent(QMouseEvent* event) {
    pressedHere_ = true;
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// The whole list reacts to a left double click, on a row or not, when both presses reached it;
// a second press without the first is a press.
void LinkListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!pressedHere_) {
        mousePressEvent(event);
        return;
    }
    pressedHere_ = false;
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void LinkListView::focusOutEvent(QFocusEvent* event) {
    pressedHere_ = false;
    QListView::focusOutEvent(event);
    emit FocusLeft();
}

// Qt's own incremental search would compete with the type-ahead above.
void LinkListView::keyboardSearch(const QString&) {}

void LinkListView::resizeEvent(QResizeEvent* event) {
    resizing_ = true;
    QListView::resizeEvent(event);
    resizing_ = false;
}

// The vertical scroll range depends on the rows and the viewport's height alone: the rows span
// the list's width and it never scrolls sideways. Qt's per-item scrolling works it out over every
// row, which made each tick of the slide cost in proportion to the list's length; a resize that
// leaves the rows and the height as they were takes the range worked out last and only stretches
// the rows, as Qt's own update does with the horizontal scroll bar off. (Collapsed to no width at
// all, the list has no range, by Qt's rule, until it widens again.)
void LinkListView::updateGeometries() {
    const ScrollKey key{model_.rowCount(), viewport()->height()};
    if (!resizing_ || size().isEmpty() || !scroll_ || scroll_->key != key) {
        QListView::updateGeometries();
        if (size().isEmpty()) return;
        const QScrollBar& bar = *verticalScrollBar();
        scroll_ = Scroll{key, bar.maximum(), bar.pageStep(), bar.singleStep()};
        return;
    }
    QScrollBar& bar = *verticalScrollBar();
    bar.setSingleStep(scroll_->singleStep);
    bar.setPageStep(scroll_->pageStep);
    bar.setRange(0, scroll_->maximum);
    QAbstractItemView::updateGeometries();
    resizeContents(viewport()->width(), contentsSize().height());
    horizontalScrollBar()->setRange(0, 0);
}

// At a fractional scale factor the edge and the client area can round apart, leaving a line of
// device pixels that neither paints: the list's own colour goes under the edge first. (Not an
// auto-filled background, which would make Qt take the list for opaque and leave the window's key
// green where the list was wider a moment before.)
bool LinkListView::event(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
    return QListView::event(event);
}

}  // namespace trevalo::ui
