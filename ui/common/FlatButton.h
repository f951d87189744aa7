// A flat button: a caption (or a small picture) on the skin with no frame of its own; a thin bevel
// appears while the pointer is over it and turns sunken while it is held down. It takes the
// keyboard focus by Tab only, shows it with a dotted frame, and presses on Space or Enter.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

namespace trevalo::ui {

class FlatButton final : public QAbstractButton {
    Q_OBJECT
public:
    FlatButton(const QString& caption, QWidget* parent);

    // Shows the skin picture `resource` (drawn at `size`, centred) instead of the caption.
    void SetGlyph(const QString& resource, QSize size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString glyphResource_;
    QSize glyphSize_;
    QImage glyph_;
    // Enter went down on the button, so its release presses it.
    bool enterDown_ = false;
};

}  // namespace trevalo::ui
