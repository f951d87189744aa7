// What screen readers see of the skinned windows: each window a window or a dialog named by its
// caption, listing only the controls a person sees (not the skin pictures, not hidden controls,
// not a picture button covered by another).
#pragma once

namespace trevalo::ui {

// Installs the accessibility factory for the program's windows; once is enough.
void InstallAccessibility();

}  // namespace trevalo::ui
