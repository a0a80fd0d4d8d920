// The settings stores a test runs its cases against: the portable ini logic everywhere, and under
// Windows (Wine) also the system's profile functions, so one table of cases proves both agree.
#pragma once

#include <string>
#include <vector>

#include "services/file_types.h"
#include "services/settings.h"
#include "services/settings_store.h"
#include "test_support.h"
#ifdef _WIN32
#include "services/win32/system_profile.h"
#endif

inline std::vector<const ProfileStore*> TestedProfileStores() {
    std::vector<const ProfileStore*> stores{PortableProfileStore()};
#ifdef _WIN32
    stores.push_back(SystemProfileStore());
#endif
    return stores;
}

inline std::string ProfileStoreName(const ::testing::TestParamInfo<const ProfileStore*>& info) {
    return info.param->name;
}

// A settings file of the test's own: the running program seems to be "Wren-Catalog+.exe" in the
// test's scratch folder, so "Wren-Tools.ini" is there, and it starts missing. The store is the
// test's parameter. Everything process-wide is put back afterwards, the file-type tables included.
class SettingsFileTest : public ::testing::TestWithParam<const ProfileStore*> {
  protected:
    void SetUp() override {
        program = TempPath("Wren-Catalog+.exe");
        ini = TempPath("Wren-Tools.ini");
        SetRunningProgramPath(program.c_str());
        SetProfileStore(GetParam());
    }
    void TearDown() override {
        MakeReadOnly(ini, false);
        remove(ini.c_str());
        LoadFileTypes();
        SetProfileStore(nullptr);
        SetRunningProgramPath(nullptr);
    }
    void WriteIni(const std::string& text) { WriteBytes(ini, Bytes(text.begin(), text.end())); }
    std::string IniValue(const char* section, const char* key, int size = SettingPathSize) {
        std::vector<char> buffer(size_t(size), 0);
        GetParam()->read(ini.c_str(), section, key, buffer.data(), size);
        return buffer.data();
    }
    std::string program, ini;
};
