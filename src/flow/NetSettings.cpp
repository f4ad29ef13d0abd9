// NetSettings: reading the "NET" section.
#include "flow/NetSettings.h"

#include "base/G_Basic.h"
#include "settings/IniFiler.h"

// Each value starts at its default from NetSettings and is overwritten only when the section gives
// a usable one.
NetSettings NetSettings::Read() {
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(G_Basic::DataPath()));
    ini.Section(SECTION);
    ini.notString(0);
    NetSettings settings;
    // Trims the text and keeps it only when ParsePort accepts it, so a missing or unparsable port
    // leaves the default as it was.
    const auto port = [&](const char* key, uint16_t& value) {
        if (const auto read = BattleAddress::ParsePort(IniFiler::TrimBlanks(ini.GetString(key))))
            value = *read;
    };
    port("Port", settings.port);
    port("QueryPort", settings.queryPort);
    const std::string address = IniFiler::TrimBlanks(ini.GetString("QueryAddress"));
    // An empty value or "0" keeps the default query address.
    if (!address.empty() && address != "0") settings.queryAddress = address;
    // Any trimmed value other than "0" leaves mapping on.
    settings.portMapping = IniFiler::TrimBlanks(ini.GetString("PortMapping")) != "0";
    return settings;
}
