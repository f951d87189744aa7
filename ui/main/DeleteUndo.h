// Ctrl+Z in the main window: the links deleted in this session put back, the last one first, each
// at the place it was deleted from. Nothing else is undone: in the search field too the key puts
// back a link rather than undoing the field's typing.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QShortcut;
class QWidget;

namespace trevalo::ui {

class DeleteUndo final : public QObject {
    Q_OBJECT
public:
    // `putBack` makes and saves the change; a failure it throws leaves the link to be put back
    // by the next Ctrl+Z.
    using PutBack = std::function<void(std::size_t index, const std::string& line)>;

    DeleteUndo(QWidget& window, QWidget& searchField, PutBack putBack);
    ~DeleteUndo() override;

    // The entry line `line` was deleted from `index`.
    void Deleted(std::size_t index, std::string line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Undo();

    struct Deletion {
        std::size_t index;
        std::string line;
    };
    QWidget& searchField_;
    PutBack putBack_;
    QShortcut* shortcut_;
    std::vector<Deletion> deleted_;
};

}  // namespace trevalo::ui
