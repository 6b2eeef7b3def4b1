#pragma once
#include <windows.h>

// The character a key types, as the program's texts hold it: what a key preview and a pick
// session's keyboard hook hand to the window beside the key's code.
namespace vermandol {

// One UTF-16 code unit in Windows-1252, '?' for a character that Windows-1252 lacks (as the
// program's texts hold it); 0 for a control character or half of a surrogate pair.
char Cp1252CharacterOf(wchar_t unit);

// What the key types with the keyboard state and layout given, as Cp1252CharacterOf gives it; 0
// when it types nothing or is a dead key. The dead key waiting in the system's state is left as
// it is (Windows 10 1607 on).
char TypedCharacter(UINT virtualKey, UINT scanCode, const BYTE* keyState, HKL layout);

}  // namespace vermandol
