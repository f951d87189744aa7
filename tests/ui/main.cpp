// The widget tests run inside the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "app/Application.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform cannot shape or raise windows and says so each time.
void QuietAboutOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    qtHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(QuietAboutOffscreen);
    // One screen of 1280 x 1024, as the end-to-end tests' X server has: the windows' designed
    // places fit on it whole (the offscreen platform's own 800 x 600 would move the main window).
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/trevalo-screens-XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280,
                          "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    // A root shell (a build in a container) has no session's runtime folder; Qt would warn on
    // every run, test discovery included, and use one in /tmp.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    trevalo::app::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
