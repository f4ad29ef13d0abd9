// Whole games in virtual time: the painter, key controller and player controller wired as at
// start-up, the window's keys forwarded to the player, and helpers to lay out a well.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MediaFiles.h"
#include "PictureBox.h"
#include "TempFolder.h"
#include "WellLayout.h"
#include "base/G_Basic.h"
#include "flow/FormMain.h"
#include "flow/ModuleMain.h"
#include "flow/WindowClosed.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "host/HostEvents.h"
#include "host/VirtualHost.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/SoundArchive.h"
#include "sound/clsBGM.h"

// The default key map's codes.
namespace Keys {
constexpr int16_t P1_LEFT = 86, P1_RIGHT = 78, P1_DOWN = 66, P1_LTURN = 90, P1_FALL = 32;
constexpr int16_t ENTER = 13, ESC = 27;
constexpr int16_t P2_LEFT = 37, P2_FALL = 76;
} // namespace Keys

// A key event of the script, in milliseconds after the start of play.
struct KeyAt {
    int32_t time;
    int16_t code;
    bool down;
};

// The virtual host, noting when each of its sleeps ended and when each frame was shown.
struct TimedHost : VirtualHost {
    using VirtualHost::VirtualHost;
    void WaitEventUntil(int32_t time) override {
        VirtualHost::WaitEventUntil(time);
        wakes.push_back(TimeGetTime());
    }
    void Present(const Surface& frame) override {
        VirtualHost::Present(frame);
        presents.push_back(TimeGetTime());
    }
    // The distinct times in [from, to) of a list of times.
    static std::vector<int32_t> Between(const std::vector<int32_t>& times, int32_t from, int32_t to) {
        std::vector<int32_t> in;
        for (int32_t t : times)
            if (t >= from && t < to && (in.empty() || in.back() != t)) in.push_back(t);
        return in;
    }
    std::vector<int32_t> wakes;
    std::vector<int32_t> presents;
};

class PlayFixture {
  public:
    // The window as the game sees it: keys go to the player controller, and a close unwinds
    // every wait, as the real window's does.
    struct Window : HostEvents {
        PlayFixture& f;
        explicit Window(PlayFixture& fixture) : f(fixture) {}
        void KeyDown(int16_t keyCode, int16_t) override { f.player->KeyPush(keyCode, true); }
        void KeyUp(int16_t keyCode, int16_t) override { f.player->KeyPush(keyCode, false); }
        void CloseRequested() override {
            f.host.SetEvents(nullptr);
            throw WindowClosed{};
        }
        void Resized() override {}
        void Repaint() override {}
    };

    PlayFixture() {
        // Eleven distinct sounds, so the sounds played can be told apart.
        SoundArchive writer;
        writer.BufferInitialize(clsBGM::SOUND_COUNT);
        for (int i = 0; i < clsBGM::SOUND_COUNT; ++i) {
            sounds.push_back(MediaFiles::Wav(5 + i));
            MediaFiles::Write(dir.File("s.wav"), sounds.back());
            writer.SoundRead(i, dir.File("s.wav"));
        }
        writer.SoundCompress(dir.File("sound.dat"));
        G_Basic::Randomize();
        sp.SetPictureBox(surfaces);
    }

    // Creates the key controller and the player controller as start-up does.
    void Start() {
        const bool hadRecords = dir.Exists("score.dat");
        key = std::make_unique<clsKeyCtrl>();
        key->ClassSP(&sp);
        player = std::make_unique<clsPlayer>();
        // The empty records a first start writes go again, so a test sees whether play writes any.
        if (!hadRecords) std::filesystem::remove(dir.File("score.dat"));
        player->ClassSP(&sp);
        player->classKEY(key.get());
        host.SetEvents(&window);
    }

    // Starts as Start does, with an A-Style game at level 0 chosen whose first piece is a flat I
    // piece at (4, y) in the empty well.
    void StartWithFlatI(int32_t y = 21) {
        Start();
        Choose(clsRequire::GAME_TYPE_A, 0);
        host.CallAt(S - 100, [this, y] { Place(0, 5, 0, 4, y); });
    }

    // Chooses the game as its setup screen would: the type and every player's level.
    void Choose(int32_t type, int32_t level) {
        Require().SetGameType(type);
        Require().SetGameRequire(Score());
        for (int32_t pl = 0; pl < (type == clsRequire::GAME_2P ? 2 : 1); ++pl)
            for (int32_t i = 0; i < level; ++i)
                Require().SelectValue(pl, +1);
        key->MultiKey(type != clsRequire::GAME_2P);
        player->GameType(type);
    }

    void Script(const std::vector<KeyAt>& keys) {
        for (const KeyAt& k : keys) {
            if (k.down)
                host.KeyDownAt(S + k.time, k.code);
            else
                host.KeyUpAt(S + k.time, k.code);
        }
    }

    // Runs a game from screen state 4; false when the window was closed in it.
    bool Play() {
        G_Basic::SetScreenState(clsPlayer::STATE_GAME_START);
        try {
            player->PlayMain();
        } catch (const WindowClosed&) {
            return false;
        }
        return true;
    }

    clsRequire& Require() { return *player->Require(); }
    clsScore& Score() { return *player->Score(); }
    clsField& Field() { return *player->Field(); }
    const PlayerField& Piece(int32_t p) { return Field().Players(p); }

    // The well helpers of WellLayout on this game's field.
    WellLayout Wells() { return WellLayout(Field()); }
    void Place(int32_t p, int32_t type, int32_t turn, int32_t x, int32_t y) {
        Wells().Place(p, type, turn, x, y);
    }
    void PlaceUprightI(int32_t p, int32_t col) { Wells().PlaceUprightI(p, col); }
    void Fill(int32_t p, int32_t from, int32_t to, int32_t hole) { Wells().Fill(p, from, to, hole); }
    void ReadyToClearOneRow(int32_t p) { Wells().ReadyToClear(p, 1); }
    bool CurtainOn(int32_t p) { return Wells().CurtainOn(p); }
    void ReadyToTopOut(int32_t p) { Wells().ReadyToTopOut(p); }

    // The sound effects played so far, by id.
    std::vector<int32_t> SoundsPlayed() {
        std::vector<int32_t> ids;
        for (const auto& s : host.Media().Sounds())
            for (size_t i = 0; i < sounds.size(); ++i)
                if (s.image == sounds[i]) ids.push_back(static_cast<int32_t>(i));
        return ids;
    }
    bool Played(int32_t id) {
        const std::vector<int32_t> ids = SoundsPlayed();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    TempFolder dir;
    TimedHost host{dir.Path()};
    ModuleMain module{host};
    FormMain form{module};
    std::array<Surface*, 10> surfaces = PictureBox(form);
    clsSP sp;
    std::unique_ptr<clsKeyCtrl> key;
    std::unique_ptr<clsPlayer> player;
    Window window{*this};
    std::vector<std::vector<uint8_t>> sounds;
    // The clock time at which play begins, once the set-up has waited its 300 ms.
    const int32_t S = host.TimeGetTime() + 300;
};
