// The settings file the game writes on its first start in an empty folder.
#pragma once

// The "KEY" section with the default map: player keys first, then the two menu keys.
inline constexpr const char* kDefaultKeyFile =
    "[KEY]\nP1_LEFT=86\nP1_RIGHT=78\nP1_UP=71\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\nP1_FALL=32\n"
    "P2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\nP2_RTURN=190\nP2_FALL=76\n"
    "P0_ENTER=13\nP0_ESC=27\n";
