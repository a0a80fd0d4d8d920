// The classes of wrenthumb.dll, the shell's thumbnail handler for design files: one COM class per
// file type, so that the type of the bytes a handler is given is the one its extension chose and
// never has to be guessed from the content.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "services/file_types.h"

// The shell's key for thumbnail handlers under an extension's ShellEx key (IThumbnailProvider).
#define ThumbnailShellExKey "{e357fccd-a995-4576-b01f-234630154e96}"

enum : int32_t { HandlerExtensionRoom = 2 };

struct HandlerClass {
    FileTypeId type;
    CLSID clsid;
    const char* clsidText; // the CLSID as the registry writes it
    const char* extensions[HandlerExtensionRoom]; // with the dot; unused entries null
};

enum : int32_t { HandlerClassCount = 12 };

// Every stitch type read, and ART for its stored picture.
extern const HandlerClass HandlerClasses[HandlerClassCount];

// The class of `clsid`; null for any other.
const HandlerClass* HandlerClassOf(REFCLSID clsid);
// The class drawing files of `type`; null for a type without one.
const HandlerClass* HandlerClassOfType(FileTypeId type);
