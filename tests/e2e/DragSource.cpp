// A window that starts a drag as a browser does when a link is pressed in it: Firefox's
// text/x-moz-url (address and title), the address as a URL, the link's HTML. Given the address,
// the title and where to put the window; the drag starts at a press anywhere in it. Prints
// "ready" once the window is shown, and the drop's action when the drag has ended.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    Source(QString address, QString title)
        : address_(std::move(address)), title_(std::move(title)) {
        setWindowFlag(Qt::FramelessWindowHint);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        const QString moz = address_ + QLatin1Char('\n') + title_;
        data->setData(QStringLiteral("text/x-moz-url"),
                      QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
        data->setUrls({QUrl(address_)});
        data->setHtml(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(address_.toHtmlEscaped(), title_.toHtmlEscaped()));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("dropped %d\n", static_cast<int>(action));
        std::fflush(stdout);
    }

private:
    QString address_;
    QString title_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s ADDRESS TITLE X Y SIZE\n", argv[0]);
        return 2;
    }
    Source source(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]));
    const int size = QString::fromUtf8(argv[5]).toInt();
    source.setGeometry(QString::fromUtf8(argv[3]).toInt(), QString::fromUtf8(argv[4]).toInt(), size,
                       size);
    source.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
