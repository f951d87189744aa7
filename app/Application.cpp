// The program's icon and name for the desktop, and every error shown in the one stop box.
#include "Application.h"

#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>

#include "ErrorMessages.h"
#include "Failures.h"
#include "ui/common/Handlers.h"
#include "ui/common/SkinArtwork.h"

namespace trevalo::app {
namespace {

// Task bars and window switchers show this icon. Given the scalable picture itself, each window
// would draw it at four sizes up to 128 pixels when it gets it; these sizes cover a task bar, and
// menus take the installed icon instead.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(
            ui::DrawSkinArtwork(QStringLiteral(":/icons/trevalo.svg"), QSize(side, side))));
    return icon;
}

void ShowStopBox(const QString& text, const QString& caption) {
    StopBox(text, caption)->exec();
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), presenter_(ShowStopBox) {
    // Task bars and window switchers match the windows to the menu entry by this name.
    setDesktopFileName(QStringLiteral("org.trevalo.Trevalo"));
    ui::SetErrorHandler([this](std::exception_ptr error) { ShowException(std::move(error)); });
    // Russian is the source language, but a count's plural form ("из 21 символа", "из 5
    // символов") needs a translation; without the translations built in, the source's form shows.
    if (pluralForms_.load(QStringLiteral(":/i18n/trevalo_ru.qm"))) installTranslator(&pluralForms_);
}

Application::~Application() {
    ui::SetErrorHandler({});
}

// Our handlers report their own errors (ui/common/Handlers.h); this catches whatever else leaves
// an event's delivery.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void Application::SetProgramIcon() {
    setWindowIcon(ProgramIcon());
}

void Application::ShowError(const QString& message) {
    presenter_(ErrorText(message), ErrorCaption(applicationFilePath()));
}

void Application::ReportFailuresOf(platform::Shell& shell) {
    shell.SetFailureHandler(
        [this](const platform::ShellFailure& failure) { ShowError(MessageFor(failure)); });
}

void Application::ShowException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const store::LinkFileError& fileError) {
        ShowError(MessageFor(fileError));
    } catch (const std::exception& known) {
        ShowError(QString::fromUtf8(known.what()));
    } catch (...) {
        ShowError(tr("Unknown error"));
    }
}

}  // namespace trevalo::app
