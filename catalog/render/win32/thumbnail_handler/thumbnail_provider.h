// The COM objects of wrenthumb.dll: the thumbnail provider of one file type and its class
// factory, and the count of live objects and server locks that DllCanUnloadNow answers from.
#pragma once

#include <windows.h>

#include <objbase.h>

#include "thumbnail_handler/handler_classes.h"

// A new class factory for the class (one reference), or null when memory is short.
IClassFactory* NewHandlerFactory(const HandlerClass* handlerClass);

// True while any object of the server lives or the server is locked.
bool ServerInUse();
