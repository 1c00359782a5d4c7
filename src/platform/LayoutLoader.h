#pragma once
// Builds a form from its text layout. Each object the layout names is the
// form's component of that name and class; the layout gives its properties,
// its children and its handlers.
#include "platform/Forms.h"

namespace lf {

// From the RCDATA layout of that name; runs the form's OnCreate at the end.
void LoadLayout(TForm& form, const char* resourceName);

}  // namespace lf
