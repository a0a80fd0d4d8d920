// Start-up's check that the services library beside the program is recent enough for it.
#pragma once

// True when catsvc.dll, as loaded in this process, is at least the version of the program's
// "BVERSION" resource 117. A missing resource or library fails.
bool CheckLibraryVersion();
