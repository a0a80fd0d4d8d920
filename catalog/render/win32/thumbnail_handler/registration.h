// Registering the handler classes with the shell, and taking back exactly what registering added.
#pragma once

#include <windows.h>

// Writes every handler class (its CLSID key with InprocServer32 = `modulePath`, ThreadingModel
// Apartment) and, per extension, `.ext\ShellEx\{thumbnail key}` = the class. Into the machine's
// classes (HKLM\Software\Classes) when they may be written, else the user's
// (HKCU\Software\Classes). What was there before is noted in the class's key: which of the
// extension's keys registering made, and a thumbnail handler it replaced. On failure whatever was
// written is taken back.
HRESULT RegisterHandlerClasses(const wchar_t* modulePath);

// Takes back, from both the machine's and the user's classes, what RegisterHandlerClasses added:
// the class keys, the handler keys of the extensions that still name our classes (a replaced
// handler is put back) and the extension keys it made that are now empty. Nothing else is touched.
HRESULT UnregisterHandlerClasses();
