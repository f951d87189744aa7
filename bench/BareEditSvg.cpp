// The second floor for start-up: a frameless window of the main window's size and place that shows
// one line edit and one SVG (the main window's skin, drawn by Qt SVG), so the first-time costs any
// Qt program with those two pays (Qt SVG and its library, the font database, the first line edit,
// parsing and drawing an SVG) are in it, and nothing of the program's own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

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

    window.show();
    return app.exec();
}
