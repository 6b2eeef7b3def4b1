#pragma once
#include <windows.h>

#include <memory>

#include "toolkit/toolkit.h"

// The form and its controls on real Win32 windows, created by the toolkit.
namespace vermandol::tk::win32 {

// Shows the form and activates it; with `quitOnDestroy` the message loop ends with the window.
void ShowFormWindow(Form& form, bool quitOnDestroy);

// Modifier keys held now.
ShiftState CurrentShift();

// The program's icon resource, which the form's window class shows; set before the first form.
void SetProgramIcon(int resource);

}  // namespace vermandol::tk::win32
