#pragma once

namespace screens {

// Gives the screens, their widgets and the framework's controls their code, before the main package
// that declares their visual classes is loaded.
void registerScreenClasses();

}  // namespace screens
