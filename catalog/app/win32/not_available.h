// The commands whose part of the program is not built yet: each has its menu item and keys, and
// answers with one message. A command leaves this family when its dialog or wizard comes, with a
// file of its own and its row in the main window's command table.
#pragma once

#include <windows.h>

// The "not available yet" message, captioned with the command's menu text.
void NotAvailableYet(HWND window, int command);

// Commands that are always answered with the message.
void NotAvailableCommand(HWND window, int command, bool fromAccelerator);
// Commands whose menu items are greyed when they have nothing to act on: their keys still arrive,
// and are answered only when the item would be enabled.
void NotAvailableWhenEnabled(HWND window, int command, bool fromAccelerator);
