// The accessibility interface of skinned windows.
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>

#include "Picture.h"
#include "PictureButton.h"
#include "SkinnedWindow.h"

namespace trevalo::ui {
namespace {

// A picture button that another one, stacked above it, covers whole (the open-list button under the
// close-list button) can be neither seen nor pressed.
bool Covered(const QWidget& window, const QWidget& child) {
    const QObjectList& siblings = window.children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&child)) + 1; i < siblings.size();
         ++i) {
        const auto* above = qobject_cast<const PictureButton*>(siblings.at(i));
        if (above && above->isVisibleTo(&window) && above->geometry().contains(child.geometry()))
            return true;
    }
    return false;
}

// A control a person can see and use: shown, of some size, not covered, and no mere skin picture.
bool Exposed(const QWidget& window, const QWidget& child) {
    if (child.isWindow() || !child.isVisibleTo(&window) || child.size().isEmpty()) return false;
    if (qobject_cast<const Picture*>(&child)) return false;
    return !qobject_cast<const PictureButton*>(&child) || !Covered(window, child);
}

class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(SkinnedWindow* window)
        : QAccessibleWidget(window, window->AccessibleRole()) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // The type check must precede the cast below. A widget that is not exposed at the moment
        // gives -1 as well.
        if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Built afresh at each call, so that the count, the lookup by index and the reverse lookup
    // follow controls as they are shown, hidden or covered. An index holds only until that
    // changes.
    QList<QWidget*> Children() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && Exposed(*widget(), *child)) shown.push_back(child);
        }
        return shown;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<SkinnedWindow*>(object)) return new WindowInterface(window);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace trevalo::ui
