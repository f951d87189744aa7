// The second floor for start-up: a frameless window of the main window's size and place that shows
// one line edit and one SVG (the main window's skin, drawn by Qt SVG), so the first-time costs any
// Qt program with those two pays (Qt SVG and its library, the font database, the first line edit,
// parsing and drawing an SVG) are in it, and nothing of the program's own.
//
// Built a second time with FLOOR_WITH_TEXT (bare_edit_svg_text): the same window also shows the
// words of the main window's first frame, in its fonts and places, as plain labels, so the
// first-time cost of text (font engines per size and script, shaping, glyphs) is in it too.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace {

#ifdef FLOOR_WITH_TEXT
// The face the program's captions and title get on a Debian system with the packages
// scripts/deps.sh installs.
QFont Font(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

void ShowWords(QWidget& window) {
    QFont title = Font(24);
    title.setBold(true);
    title.setItalic(true);
    auto* heading = new QLabel(QStringLiteral("Trevalo"), &window);
    heading->setGeometry(200, 10, 181, 29);
    heading->setFont(title);

    // The seven captions of the buttons on the left, 24 pixels apart.
    const char* const captions[] = {"Текущий каталог",  "Запустить Блокнот", "Системный диск",
                                    "Папка Документы",  "Удалить ссылку",    "Править ссылку",
                                    "Internet Explorer"};
    int top = 72;
    for (const char* caption : captions) {
        auto* label = new QLabel(QString::fromUtf8(caption), &window);
        label->setGeometry(40, top, 121, 17);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(Font(11));
        top += 24;
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(401, 377);
    window.move(408, 196);

    QPixmap skin(400, 383);
    skin.fill(Qt::transparent);
    {
        QPainter painter(&skin);
        QSvgRenderer(QStringLiteral(":/skins/main-window.svg")).render(&painter);
    }
    auto* picture = new QLabel(&window);
    picture->setGeometry(0, 0, 400, 383);
    picture->setPixmap(skin);

    auto* field = new QLineEdit(&window);
    field->setGeometry(40, 256, 121, 18);
#ifdef FLOOR_WITH_TEXT
    ShowWords(window);
#endif

    window.show();
    return app.exec();
}
