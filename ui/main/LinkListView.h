// The link panel's list control: one text row per entry line, 13 pixels high, clipped at the
// right edge and never scrolled sideways, with the list's own type-ahead. Its key and mouse
// events go to the link panel as signals.
#pragma once

#include <QListView>
#include <optional>

#include "TypeAhead.h"

namespace trevalo::ui {

class EntryListModel;

class LinkListView final : public QListView {
    Q_OBJECT
public:
    LinkListView(EntryListModel& model, QWidget* parent);

    // -1 when nothing is selected. Selecting an index outside the list selects nothing.
    int SelectedIndex() const;
    void SelectIndex(int index);

    // For tests: the type-ahead's clock.
    void SetTypeAheadClock(TypeAhead::Clock clock) { typeAhead_ = TypeAhead(std::move(clock)); }

    static constexpr int ItemHeight = 13;

signals:
    void DoubleClicked();
    void KeyPressed(int key);
    void KeyReleased(int key);
    void FocusLeft();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    EntryListModel& model_;
    TypeAhead typeAhead_;
    // The list itself had the press that a double click's second press follows. The first press
    // may have gone to a dialog that closed under the pointer.
    bool pressedHere_ = false;
    // The vertical scroll range Qt worked out last, for these rows and this viewport height.
    struct ScrollKey {
        int rows, height;
        bool operator==(const ScrollKey&) const = default;
    };
    struct Scroll {
        ScrollKey key;
        int maximum, pageStep, singleStep;
    };
    std::optional<Scroll> scroll_;
    bool resizing_ = false;
};

}  // namespace trevalo::ui
