// Creation and destruction of the five windows and their global instances.
#include "Forms.h"

#include "ui/common/WindowStack.h"
#include "ui/dialogs/TForm2.h"
#include "ui/dialogs/TForm3.h"
#include "ui/dialogs/TForm4.h"
#include "ui/dialogs/TForm5.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

// Each global is set once its form's constructor returns, so later constructors can reach the
// earlier forms but not their own global.
Forms::Forms(platform::Shell& shell) {
    form1_ = std::make_unique<TForm1>(shell);
    Form1 = form1_.get();
    form2_ = std::make_unique<TForm2>();
    Form2 = form2_.get();
    form3_ = std::make_unique<TForm3>();
    Form3 = form3_.get();
    form4_ = std::make_unique<TForm4>();
    Form4 = form4_.get();
    form5_ = std::make_unique<TForm5>();
    Form5 = form5_.get();
}

// Reverse of creation. Each global is cleared before its form is destroyed, so code run by the
// destructor finds null there.
Forms::~Forms() {
    Form5 = nullptr;
    form5_.reset();
    Form4 = nullptr;
    form4_.reset();
    Form3 = nullptr;
    form3_.reset();
    Form2 = nullptr;
    form2_.reset();
    Form1 = nullptr;
    form1_.reset();
}

void Forms::ShowMainWindow() {
    // Being static, this depends on Form1, so a Forms object must be alive.
    WindowStack::Instance().Show(Form1);
}

}  // namespace trevalo::ui
