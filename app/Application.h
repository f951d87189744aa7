// The application object: the one place where errors end up. An exception that leaves any event
// handler stops that handler and is shown in a message box; the program goes on.
#pragma once

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <functional>

#include "platform/Shell.h"

namespace trevalo::app {

class Application final : public QApplication {
    Q_OBJECT
public:
    // Shows a message box: text and caption as ErrorMessages.h gives them.
    using Presenter = std::function<void(const QString& text, const QString& caption)>;

    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Gives every window, those shown and those to come, the program's icon.
    void SetProgramIcon();

    // Shows `message` as an error (also used for the shell's own failure reports).
    void ShowError(const QString& message);
    void ShowException(std::exception_ptr error);

    // The shell's reports of targets it could not open go to the same message box.
    void ReportFailuresOf(platform::Shell& shell);

    // The default presenter is a modal box with a stop icon and one OK button.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    Presenter presenter_;
    // Russian's plural forms, beneath any translation installed later (Translation.h).
    QTranslator pluralForms_;
};

}  // namespace trevalo::app
