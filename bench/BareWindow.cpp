// The least a Qt program shows: a frameless window of the main window's size and place, for
// bench/latency to compare start-up with.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(401, 377);
    window.move(408, 196);
    window.show();
    return app.exec();
}
