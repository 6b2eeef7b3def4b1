#pragma once
#include <memory>

#include "toolkit/toolkit.h"

// After the project's headers: see win32_toolkit.h.
#include <windows.h>

// The form and its controls on real Win32 windows, created by the toolkit.
namespace vermandol::tk::win32 {

std::unique_ptr<Form> MakeForm(Toolkit& toolkit);
std::unique_ptr<Label> MakeLabel(Toolkit& toolkit, Form& parent);
std::unique_ptr<Edit> MakeEdit(Toolkit& toolkit, Form& parent);
std::unique_ptr<Panel> MakePanel(Toolkit& toolkit, Form& parent);
std::unique_ptr<SpeedButton> MakeSpeedButton(Toolkit& toolkit, Form& parent);
std::unique_ptr<Image> MakeImage(Toolkit& toolkit, Form& parent);
std::unique_ptr<ComboBox> MakeComboBox(Toolkit& toolkit, Form& parent);

// Shows the form and activates it; with `quitOnDestroy` the message loop ends with the window.
void ShowFormWindow(Form& form, bool quitOnDestroy);

// Modifier keys held now.
ShiftState CurrentShift();

}  // namespace vermandol::tk::win32
