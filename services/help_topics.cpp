#include "services/help_topics.h"

namespace {

const struct {
    int32_t context;
    const char* topic;
} Topics[] = {
    {HelpSelectFiles, "select_files.html"},     {HelpFindInNotes, "find_notes.html"},
    {HelpFindFileName, "find_name.html"},       {HelpSettingsTypes, "settings.html"},
    {HelpSettingsOptions, "settings_options.html"}, {HelpOpenerGroups, "open_programs.html"},
    {HelpOpenerGroup, "open_program.html"},
};

} // namespace

const char* HelpTopicOfContext(int32_t context) {
    for (const auto& entry : Topics)
        if (entry.context == context) return entry.topic;
    return nullptr;
}
