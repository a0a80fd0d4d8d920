// The Windows profile functions (GetPrivateProfileStringA, WritePrivateProfileStringA) as a
// settings store.
#pragma once

#include "services/settings_store.h"

const ProfileStore* SystemProfileStore();
