// Flat buttons.
#include "FlatButton.h"

#include <QPainter>

#include "Fonts.h"
#include "Skin.h"

namespace trevalo::ui {

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setFont(BaseFont());
    // Like any flat tool button it never takes the keyboard focus from the list or the fields.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FlatButton::SetGlyph(const QString& resource, QSize size) {
    glyphResource_ = resource;
    glyphSize_ = size;
    glyph_ = QImage();
    update();
}

QSize FlatButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 8, metrics.height() + 4};
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool sunken = isDown();
    if (isEnabled() && (sunken || underMouse())) {
        const QColor light(255, 255, 255);
        const QColor dark(96, 110, 140);
        painter.setPen(sunken ? dark : light);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
    }
    const QRect content = sunken ? rect().translated(1, 1) : rect();

    if (!glyphResource_.isEmpty()) {
        const qreal dpr = devicePixelRatioF();
        if (glyph_.isNull() || glyph_.devicePixelRatio() != dpr)
            glyph_ = RenderSkin(glyphResource_, glyphSize_, dpr);
        QRect place(QPoint(0, 0), glyphSize_);
        place.moveCenter(content.center());
        painter.drawImage(place.topLeft(), glyph_);
        return;
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace trevalo::ui
