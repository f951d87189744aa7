// The program's five windows, created in their fixed order, reachable through the global
// instances Form1 ... Form5 while they live.
#pragma once

#include <memory>

#include "platform/Shell.h"

namespace trevalo::ui {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

class Forms final {
public:
    // Creates the main window (which makes sure the link file exists), then the four dialogs,
    // hidden. Nothing is shown yet.
    explicit Forms(platform::Shell& shell);
    ~Forms();

    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Shows the main window; its first activation loads the list.
    static void ShowMainWindow();

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
};

}  // namespace trevalo::ui
