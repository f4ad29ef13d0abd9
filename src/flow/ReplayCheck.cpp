// ReplayCheck: the headless replay on a virtual host, and its one-line summary.
#include "flow/ReplayCheck.h"

#include <array>
#include <filesystem>

#include "flow/ModuleMain.h"
#include "flow/clsPlayer.h"
#include "host/DataFolder.h"
#include "host/ScratchFolder.h"
#include "host/VirtualHost.h"
#include "rules/ReplayGame.h"
#include "score/ReplayTexts.h"
#include "settings/Language.h"

namespace {

// Indexed by the setup's mode, the setup's line goal and the result's outcome, in that order of
// tables.
constexpr std::array<const char*, 5> kModes = {"Normal", "Wide", "SuperWide", "Ultra", "Infinity"};
constexpr std::array<const char*, 4> kGoals = {"25 lines", "50 lines", "75 lines", "no goal"};
constexpr std::array<const char*, 4> kOutcomes = {"ended", "1P won", "2P won", "cleared"};

} // namespace

std::string ReplayCheck::Summary(const ReplayFile::Setup& s, const ReplayFile::Result& r) {
    // Only the low two bits pick the word, so the index always falls within the four outcomes.
    const std::string outcome = kOutcomes[static_cast<size_t>(r.outcome & 3)];
    // Game type 1 and 2 have their own lines; any other value is summed up as a battle, with both
    // players' level and lines as 1P/2P.
    switch (s.gameType) {
    case 1:
        return "A-Style " + std::string(kModes[static_cast<size_t>(s.mode)]) + " level " +
               std::to_string(r.level[0]) + " score " + std::to_string(r.score) + " lines " +
               std::to_string(r.lines[0]);
    case 2:
        return "B-Style level " + std::to_string(s.level[0]) + " hazard " + std::to_string(s.hazard[0]) +
               " " + outcome + " score " + std::to_string(r.score) + " lines " + std::to_string(r.lines[0]);
    default:
        return "2P-Battle " + std::string(kGoals[static_cast<size_t>(s.line)]) + " " + outcome + " level " +
               std::to_string(r.level[0]) + "/" + std::to_string(r.level[1]) + " lines " +
               std::to_string(r.lines[0]) + "/" + std::to_string(r.lines[1]);
    }
}

bool ReplayCheck::Matches(const ReplayFile& replay, ReplayFile::Result& reached) {
    // Running the program's objects moves the screen state, so it is saved here and put back after
    // the game.
    const int32_t state = G_Basic::ScreenState();
    // An empty folder of its own for the virtual host's settings and records.
    ScratchFolder folder("falkrim-replay-");
    // Settings and records are read and written in the scratch folder, never in the player's own.
    VirtualHost host(folder.Path());
    bool matched = false;
    {
        // The inner block ends the program object before the screen state is restored and before
        // the folder goes.
        ModuleMain program(host);
        // CreateObjects rather than StartObjects, so no demo starts before the replay.
        program.CreateObjects();
        clsPlayer& player = *program.Player();
        ReplayGame game(replay, *player.Field(), *player.BGM(), ReplayGame::Pace::Fast);
        matched = game.Run();
        reached = game.Reached();
    }
    G_Basic::SetScreenState(state);
    return matched;
}

// Language reads the folder's files by appending their names, so the folder ends in a separator.
Catalog ReplayCheck::PlayersLanguage() {
    return Language::Chosen(
        (std::filesystem::path(DataFolder::Choose(DataFolder::ProgramFolder())) / "").string());
}

int ReplayCheck::Verify(const std::string& path, std::ostream& out, std::ostream& err) {
    // Held for the whole check, so refusals and texts come out in the player's language.
    const G_Basic::CatalogScope catalog(PlayersLanguage());
    const ReplayFile::Decoded decoded = ReplayFile::Read(path);
    if (!decoded.replay) {
        err << "falkrim: " << path << ": " << ReplayFile::Describe(decoded.refusal) << "\n";
        return UNREADABLE;
    }
    const ReplayFile& replay = *decoded.replay;
    ReplayFile::Result reached;
    const bool matched = Matches(replay, reached);
    out << Summary(replay.GetSetup(), reached);
    // A replay that keeps the other side's well came from a network battle; only this side's well
    // is played again.
    if (!replay.OtherSide().empty())
        out << " (network battle: this side's well checked, the other well as it arrived)";
    out << "\n";
    // On a mismatch, out has what the game reached and err what the file keeps, for comparison.
    if (matched) return MATCH;
    err << "falkrim: " << path
        << ": the replay does not reach its own result: " << Summary(replay.GetSetup(), replay.GetResult())
        << "\n";
    return MISMATCH;
}
