// Opening a dialog with the focus on its first control, its skin and message lines, and Escape
// and the window manager's close turned into the dialog's own "no" answer.
#include "DialogWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "ui/common/FlatButton.h"
#include "ui/common/Fonts.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/common/Placement.h"
#include "ui/common/WindowStack.h"

namespace trevalo::ui {
namespace {

// Text drawn the way the SVG renderer draws text, to sit with the skin's artwork: laid out at 100
// pixels and scaled down to the font's size, so that its outlines are neither hinted nor snapped
// to the pixel grid.
class SkinText final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int LaidOutSize = 100;
        QFont large = font();
        large.setPixelSize(LaidOutSize);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(large);
        painter.translate(0, QFontMetricsF(font()).ascent());
        const qreal shrink = static_cast<qreal>(font().pixelSize()) / LaidOutSize;
        painter.scale(shrink, shrink);
        painter.drawText(QPointF(0, 0), text());
    }
};

}  // namespace

void DialogWindow::Open() {
    if (QWidget* first = FirstFocus()) first->setFocus(Qt::OtherFocusReason);
    WindowStack::Instance().Show(this);
}

QLabel* DialogWindow::AddCaption(QPoint baseline) {
    //: The title bar caption of the notices and the delete confirmation.
    auto* caption = new SkinText(tr("Information"), this);
    caption->setObjectName(QStringLiteral("Caption"));
    QFont font = UiFont(QStringLiteral("DejaVu Sans"), 12);
    font.setBold(true);
    caption->setFont(font);
    caption->setTextFormat(Qt::PlainText);
    QPalette colours = caption->palette();
    PaintAllGroups(colours, QPalette::WindowText, Qt::white);
    caption->setPalette(colours);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->adjustSize();
    caption->move(baseline.x(), baseline.y() - QFontMetrics(font).ascent());
    return caption;
}

QLabel* DialogWindow::AddMessage(const QStringList& lines, QPoint firstBaseline) {
    // Lines 14 pixels apart, as the skins were drawn.
    constexpr int LinePitch = 14;
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("Message"));
    const QFont font = UiFont(QStringLiteral("DejaVu Sans"), 11);
    message->setFont(font);
    message->setTextFormat(Qt::RichText);
    message->setText(QStringLiteral("<div style=\"line-height:%1px\">%2</div>")
                         .arg(LinePitch)
                         .arg(lines.join(QStringLiteral("<br>"))));
    message->setAccessibleName(lines.join(QLatin1Char(' ')));
    QPalette colours = message->palette();
    PaintAllGroups(colours, QPalette::WindowText, QColor(0x1E, 0x2A, 0x4F));
    message->setPalette(colours);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->adjustSize();
    message->move(firstBaseline.x(), firstBaseline.y() - QFontMetrics(font).ascent());
    return message;
}

// Escape reaches the dialog from whichever of its controls has the focus, none of which uses it.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat()) RunHandler([this] { Dismiss(); });
        return;
    }
    SkinnedWindow::keyPressEvent(event);
}

// The window manager's close request is an answer, not a hide: whoever handles the answer hides
// the dialog after doing what it asks. The program's own close() goes through as usual.
void DialogWindow::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        SkinnedWindow::closeEvent(event);
        return;
    }
    event->ignore();
    RunHandler([this] { Dismiss(); });
}

Picture* DialogWindow::AddSkin(const QString& resource, QSize size, bool takesMouse) {
    auto* skin = new Picture(resource, this);
    skin->setObjectName(QStringLiteral("Image1"));
    skin->setGeometry(QRect(QPoint(0, 0), size));
    skin->setAttribute(Qt::WA_TransparentForMouseEvents, !takesMouse);
    return skin;
}

FlatButton* DialogWindow::AddButton(const char* objectName, const QString& caption,
                                    QRect geometry) {
    return Place<FlatButton>(this, objectName, geometry, caption);
}

}  // namespace trevalo::ui
