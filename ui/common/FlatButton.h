// A flat button: a caption (or a small picture) on the skin with no frame of its own; a thin bevel
// appears while the pointer is over it and turns sunken while it is held down. It shows the
// keyboard focus with a dotted frame.
#pragma once

#include <QImage>
#include <QString>

#include "Button.h"

namespace trevalo::ui {

class FlatButton final : public Button {
    Q_OBJECT
public:
    FlatButton(const QString& caption, QWidget* parent);

    // Shows the skin picture `resource` (drawn at `size`, centred) instead of the caption.
    void SetGlyph(const QString& resource, QSize size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyphResource_;
    QSize glyphSize_;
    QImage glyph_;
};

}  // namespace trevalo::ui
