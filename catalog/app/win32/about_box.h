// The About box (Help, About): the program's name, version and legal notice from its version
// block, and the version of Windows it runs on.
#pragma once

#include <windows.h>

void ShowAboutBox(HWND owner);

// The command rows of the Help menu: Contents (F1) and About.
void HelpCommand(HWND window, int command, bool fromAccelerator);
