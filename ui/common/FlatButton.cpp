// How a flat button looks in each state: caption or glyph, hover bevel, sunken press, focus frame.
#include "FlatButton.h"

#include <QPainter>

#include "Fonts.h"
#include "Skin.h"

namespace trevalo::ui {

FlatButton::FlatButton(const QString& caption, QWidget* parent) : Button(parent) {
    setText(caption);
    setFont(BaseFont());
    setAttribute(Qt::WA_Hover);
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
    if (hasFocus()) {
        // The classic focus mark: a dotted frame just inside the bevel, in the caption's colour.
        painter.setPen(
            QPen(palette().color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }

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
