// What screen readers see of the skinned windows: each window a window or a dialog named by its
// caption, listing only the controls a person sees (not the skin pictures, not hidden controls),
// and each picture that acts as a button a push button named by its tool tip that can be pressed.
#pragma once

namespace trevalo::ui {

// Installs the accessibility factory for the program's windows and pictures; once is enough.
void InstallAccessibility();

}  // namespace trevalo::ui
