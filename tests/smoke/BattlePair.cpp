// Two copies of the game started side by side and brought into one network battle by keys.
#include "BattlePair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>

#include "DefaultKeyFile.h"
#include "FreeLoopbackPort.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using S = ScreenStates;

namespace {

// The battle screen: wells of 10 by 20 cells of 16 pixels, the first player's at x 30 and the
// second's at x 350; each with its NEXT box and panel 20 pixels to its right.
constexpr int kWellX[] = {30, 350};
constexpr int kWellY = 80, kWellWidth = 160, kWellHeight = 320;
constexpr int kBoxX = kWellWidth + 20, kNextHeight = 112, kPanelY = 220, kPanelHeight = 180, kBoxWidth = 80;
// The panel's line count, "あと" and the number.
constexpr int kLinesY = kPanelY + 106, kLinesHeight = 24;

// The default keys, and the battle settings that keep every datagram on loopback: the query for
// battles goes to 127.0.0.1, the host answers it on a port of its own, and no router is asked to
// forward the port.
void WriteSettings(const fs::path& folder, uint16_t port, uint16_t queryPort) {
    std::ofstream out(folder / "falKRIM.ini", std::ios::binary);
    out << kDefaultKeyFile << "[NET]\nPort=" << port << "\nQueryAddress=127.0.0.1\nQueryPort=" << queryPort
        << "\nPortMapping=0\n";
}

// xdotool's name of each character of an address.
std::string Typed(const std::string& text) {
    std::string keys;
    for (const char c : text) {
        keys += ' ';
        if (c == '.')
            keys += "period";
        else if (c == ':')
            keys += "colon";
        else
            keys += c;
    }
    return keys;
}

} // namespace

BattlePair::BattlePair() : port_(FreeLoopbackPort()), queryPort_(FreeLoopbackPort()) {
    WriteSettings(host_.Folder(), port_, queryPort_);
    WriteSettings(guest_.Folder(), port_, queryPort_);
}

bool BattlePair::Start(const std::vector<std::string>& hostArguments) {
    std::vector<std::string> arguments = hostArguments;
    if (!arguments.empty() && arguments.back() == "--host") arguments.push_back(std::to_string(port_));
    if (!host_.StartWith(arguments)) return false;
    const std::optional<Window> hostWindow = host_.FindWindow();
    if (!hostWindow || !guest_.Start()) return false;
    const std::optional<Window> guestWindow = guest_.FindWindow("falKRIM", hostWindow);
    if (!guestWindow) return false;
    hostWindow_ = *hostWindow;
    guestWindow_ = *guestWindow;
    return host_.MoveTo(hostWindow_, 0, 0) && guest_.MoveTo(guestWindow_, 640, 0);
}

bool BattlePair::Keys(Side side, const std::string& keys) {
    static std::mutex typing;
    const std::lock_guard<std::mutex> one(typing);
    return SmokeProcess::Keys(WindowOf(side), keys);
}

::testing::AssertionResult BattlePair::Showing(Side side, int32_t screen) {
    return ::Showing(Game(side), WindowOf(side), screen);
}

::testing::AssertionResult BattlePair::BothShowing(int32_t screen) {
    ::testing::AssertionResult host = Showing(HOST, screen);
    return host ? Showing(GUEST, screen) : host;
}

::testing::AssertionResult BattlePair::Type(Side side, const std::string& keys) {
    if (Keys(side, keys)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xdotool could not type " << keys;
}

::testing::AssertionResult BattlePair::ToBattleSetup(Side side) {
    // The demo, then the title's third item.
    ::testing::AssertionResult done = Showing(side, S::STATE_DEMO);
    if (done) done = Type(side, "z");
    if (done) done = Showing(side, S::STATE_TITLE);
    if (done) done = Type(side, "b b Return");
    return done ? Showing(side, S::STATE_SETUP_2P) : done;
}

::testing::AssertionResult BattlePair::Host() {
    ::testing::AssertionResult done = ToBattleSetup(HOST);
    if (done) done = Type(HOST, "F3");
    return done ? Showing(HOST, S::STATE_NET_HOST) : done;
}

::testing::AssertionResult BattlePair::Join(uint16_t port) {
    ::testing::AssertionResult done = ToBattleSetup(GUEST);
    if (done) done = Type(GUEST, "F4");
    if (done) done = Showing(GUEST, S::STATE_NET_JOIN);
    return done ? Type(GUEST, Typed("127.0.0.1:" + std::to_string(port)) + " Return") : done;
}

::testing::AssertionResult BattlePair::Confirm() {
    ::testing::AssertionResult done = BothShowing(S::STATE_NET_SETUP);
    if (done) done = Type(HOST, "Return");
    return done ? Type(GUEST, "Return") : done;
}

BattlePair::Picture BattlePair::WellOf(Side side, Well well) {
    return Game(side).Pixels(WindowOf(side), kWellX[well], kWellY, kWellWidth, kWellHeight);
}

BattlePair::Picture BattlePair::PanelsOf(Side side, Well well) {
    const int x = kWellX[well] + kBoxX;
    Picture panels = Game(side).Pixels(WindowOf(side), x, kWellY, kBoxWidth, kNextHeight);
    const Picture panel = Game(side).Pixels(WindowOf(side), x, kPanelY, kBoxWidth, kPanelHeight);
    panels.insert(panels.end(), panel.begin(), panel.end());
    return panels;
}

BattlePair::Picture BattlePair::LinesOf(Side side, Well well) {
    return Game(side).Pixels(WindowOf(side), kWellX[well] + kBoxX, kLinesY, kBoxWidth, kLinesHeight);
}

bool BattlePair::Shots(const std::string& name) {
    return !SmokeProcess::Shot(hostWindow_, name + "_host").empty() &&
           !SmokeProcess::Shot(guestWindow_, name + "_guest").empty();
}

std::string BattlePair::ErrorOutput() const {
    return "host: " + host_.ErrorOutput() + "\nguest: " + guest_.ErrorOutput();
}
