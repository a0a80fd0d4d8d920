// Numbers of the program's resources. Kept free of <windows.h> so that the .rc file names the
// sample design's type as the string "RT_RCDATA", not the predefined RCDATA type.
#pragma once

#define IDI_WREN 107            // application icon
#define IDR_SAMPLE_DESIGN 107   // built-in sample design (type "RT_RCDATA"); BuiltInDesignResource
#define IDR_LIBRARY_VERSION 117 // lowest services library version (type "BVERSION")
