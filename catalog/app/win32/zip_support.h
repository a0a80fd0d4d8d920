// ZIP support at start-up: finds out whether a system extension already presents ZIP files as
// folders, and hands the ZIP operations to the services library.
#pragma once

// Runs once, before the first catalog is built.
void StartZipSupport();
