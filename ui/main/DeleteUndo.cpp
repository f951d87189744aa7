#include "DeleteUndo.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "ui/common/Handlers.h"

namespace trevalo::ui {

DeleteUndo::DeleteUndo(QWidget& window, QWidget& searchField, PutBack putBack)
    : QObject(&window),
      searchField_(searchField),
      putBack_(std::move(putBack)),
      shortcut_(new QShortcut(QKeySequence::Undo, &window)) {
    shortcut_->setContext(Qt::WindowShortcut);
    ConnectHandler(shortcut_, &QShortcut::activated, this, &DeleteUndo::Undo);
    // A line edit claims its undo key before any shortcut sees it.
    searchField_.installEventFilter(this);
}

DeleteUndo::~DeleteUndo() = default;

void DeleteUndo::Deleted(std::size_t index, std::string line) {
    deleted_.push_back({index, std::move(line)});
}

// Left unaccepted, the override lets the window's shortcut have the key.
bool DeleteUndo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &searchField_ && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo))
        return true;
    return QObject::eventFilter(watched, event);
}

void DeleteUndo::Undo() {
    if (deleted_.empty()) return;
    const Deletion& last = deleted_.back();
    putBack_(last.index, last.line);
    deleted_.pop_back();
}

}  // namespace trevalo::ui
