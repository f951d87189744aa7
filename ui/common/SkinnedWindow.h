// The frame every window of the program shares: borderless, of fixed client size, at a fixed
// place on the screen (moved just enough to lie whole on a screen too small for that place), filled
// with the key green, and shaped so that whatever stays key green is see-through and click-through.
// The shape follows the child controls as they move, resize, show and hide (the sliding list
// included).
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QSize>
#include <QWidget>

namespace trevalo::ui {

class SkinnedWindow : public QWidget {
    Q_OBJECT
public:
    SkinnedWindow(QSize clientSize, QPoint place);
    ~SkinnedWindow() override;

    // Activation came to this window from another window of the program, or it is the program's
    // first activation (see WindowStack).
    virtual void OnActivatedFromOwnWindow() {}

    // The role assistive technology is told for the window.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::Window; }

    // Rebuilds the window's shape from its children at once; needed only after changing a
    // child's mask, which sends no event.
    void UpdateShape();
    // While held, changes of the shape wait and the shape is built once when the hold ends (an
    // animation that draws less often than it changes the children).
    void HoldShape(bool hold);

    // What a child control adds to the window's shape, in the child's coordinates: a picture its
    // opaque part, labels and flat buttons nothing (they draw on the skin beneath them), any other
    // control its mask or, without one, its whole rectangle.
    static QRegion ShapeOf(const QWidget& child);

protected:
    // The first showing places the window in the middle of the whole desktop instead of `place`.
    void CentreOnDesktopWhenFirstShown() { centreOnFirstShow_ = true; }

    bool event(QEvent* event) override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildShape();
    // Moves the window just enough to lie whole inside its screen's available area.
    void KeepOnScreen();

    bool centreOnFirstShow_ = false;
    bool shapeDirty_ = true;
    // Showing gives every child its pending move, resize and show before the window's own show
    // event: the shape is built once, then.
    bool showing_ = false;
    bool shapeHeld_ = false;
};

}  // namespace trevalo::ui
