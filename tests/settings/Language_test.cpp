// The choice of the language: the setting, then the environment's preferred languages.
#include "settings/Language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(Language, TheSettingThenThePreferredLanguagesChoose) {
    using Env = std::map<std::string, std::string>;
    const struct {
        const char* setting;
        Env env;
        const char* chosen;
    } cases[] = {
        // The setting, when a catalog of it is present, over any environment.
        {"en", {{"LANG", "ja_JP.UTF-8"}}, "en"},
        {"ja", {{"LANGUAGE", "en"}}, "ja"},
        {"eo", {}, "eo"},
        // A setting without a catalog, or one that is no code, leaves the choice to the rest.
        {"xx", {{"LANG", "en_GB.UTF-8"}}, "en"},
        {"../en", {}, "ja"},
        // Each variable alone: Japanese first, another language first.
        {"", {{"LANGUAGE", "ja"}}, "ja"},
        {"", {{"LANGUAGE", "de"}}, "en"},
        {"", {{"LC_ALL", "ja_JP.UTF-8"}}, "ja"},
        {"", {{"LC_ALL", "fr_FR.UTF-8"}}, "en"},
        {"", {{"LC_MESSAGES", "ja_JP.eucJP"}}, "ja"},
        {"", {{"LC_MESSAGES", "en_US"}}, "en"},
        {"", {{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {"", {{"LANG", "de_DE@euro"}}, "en"},
        // The order: LANGUAGE's list, then the first of LC_ALL, LC_MESSAGES, LANG that is set.
        {"", {{"LANGUAGE", "de:ja:en"}, {"LANG", "en_US.UTF-8"}}, "ja"},
        {"", {{"LANGUAGE", "de"}, {"LANG", "ja_JP.UTF-8"}}, "ja"},
        {"", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "en"},
        {"", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ja"},
        {"", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, "ja"},
        // A catalog present for the exact language, or its country's form first.
        {"", {{"LANG", "eo.UTF-8"}}, "eo"},
        {"", {{"LANGUAGE", "pt_BR"}}, "pt_BR"},
        {"", {{"LANGUAGE", "pt_PT:en"}}, "pt"},
        // No language named: the original Japanese.
        {"", {{"LANG", "C"}}, "ja"},
        {"", {{"LANG", "C.UTF-8"}}, "ja"},
        {"", {{"LC_ALL", "POSIX"}}, "ja"},
        {"", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, "ja"},
        {"", {{"LANGUAGE", ""}}, "ja"},
        {"", {}, "ja"},
    };
    const auto present = [](std::string_view code) {
        return code == "ja" || code == "en" || code == "eo" || code == "pt" || code == "pt_BR";
    };
    for (const auto& c : cases) {
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        std::string shown = c.setting;
        for (const auto& [name, value] : c.env)
            shown += " " + name + "=" + value;
        EXPECT_EQ(Language::Choose(c.setting, environment, present), c.chosen) << shown;
    }
}
