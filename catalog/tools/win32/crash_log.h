// The crash log: an exception that nothing handles is reported at the end of the ".RPT" file
// beside the program (the exception, where it happened, the registers and the call stack), and
// then handed on to the filter that was there before, or to the system.
#pragma once

// Installs the filter, makes the log's path and its date and version line, and arranges for the
// previous filter to come back when the program exits. Call it first thing at start-up.
void InstallCrashLog();
