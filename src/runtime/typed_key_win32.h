#pragma once
#include <windows.h>

// The character a key types, as the program's texts hold it: what a key preview and a pick
// session's keyboard hook hand to the window beside the key's code.
namespace vermandol {

// One UTF-16 code unit in Windows-1252; 0 for a control character, half of a surrogate pair or
// a character that Windows-1252 lacks.
char Cp1252CharacterOf(wchar_t unit);

// What the key types with the keyboard state and layout given; 0 when it types nothing, is a
// dead key or types a character that Cp1252CharacterOf rejects. The dead key waiting in the
// system's state is left as it is (Windows 10 1607 on).
char TypedCharacter(UINT virtualKey, UINT scanCode, const BYTE* keyState, HKL layout);

}  // namespace vermandol
