// The widget tests run inside the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    trevalo::app::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
