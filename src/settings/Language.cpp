// Choosing the language from the setting and the environment, and loading its catalog.
#include "settings/Language.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "host/CharacterLocale.h"
#include "host/DesktopLanguages.h"
#include "settings/IniFiler.h"

namespace {

// The catalog codes a locale name stands for, most specific first: "pt_BR.UTF-8@euro" gives
// "pt_BR" and "pt"; the C and POSIX locales name no language.
std::vector<std::string> Codes(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    const std::string_view language = name.substr(0, name.find('_'));
    if (language == name) return {std::string(name)};
    return {std::string(name), std::string(language)};
}

std::vector<std::string> Preferred(const Language::Environment& environment) {
    std::vector<std::string> codes;
    const auto add = [&codes](std::string_view locale) {
        for (std::string& code : Codes(locale))
            codes.push_back(std::move(code));
    };
    if (const char* list = environment("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = environment(name);
        if (locale && *locale) {
            add(locale);
            break;
        }
    }
    return codes;
}

} // namespace

std::string Language::Choose(std::string_view setting, const Environment& environment,
                             const Present& present) {
    if (!setting.empty() && Catalog::ValidCode(setting) && present(setting)) return std::string(setting);
    const std::vector<std::string> codes = Preferred(environment);
    for (const std::string& code : codes)
        if (Catalog::ValidCode(code) && present(code)) return code;
    return codes.empty() ? kOriginal : kFallback;
}

Catalog Language::Chosen(const std::string& dataFolder) {
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(dataFolder));
    const std::string setting = IniFiler::TrimBlanks(ini.GetStringA("UI", "Language"));
    // Each candidate is read once, so a damaged file of the player's is reported once.
    std::map<std::string, std::optional<Catalog>, std::less<>> loaded;
    const auto load = [&](std::string_view c) -> const std::optional<Catalog>& {
        auto found = loaded.find(c);
        if (found == loaded.end()) found = loaded.emplace(std::string(c), Catalog::Load(c, dataFolder)).first;
        return found->second;
    };
    // A desktop that keeps its own list of languages (Windows) stands in for an unset LANGUAGE.
    const std::string desktop = DesktopLanguages::List();
    const auto environment = [&desktop](const char* name) -> const char* {
        const char* value = CharacterLocale::PlayerVariable(name);
        if (!value && !desktop.empty() && std::string_view(name) == "LANGUAGE") return desktop.c_str();
        return value;
    };
    const std::string code =
        Choose(setting, environment, [&load](std::string_view c) { return load(c).has_value(); });
    if (!setting.empty() && code != setting)
        std::fprintf(stderr, "falkrim: no catalog for the language \"%s\"; using \"%s\"\n", setting.c_str(),
                     code.c_str());
    return load(code).value_or(Catalog{});
}
