// A record file of empty records, for black-box runs of the game (kept apart from Xlib's macros).
#pragma once

#include <filesystem>

// Without a record file start-up shows its not-found box, which holds the window until it is
// answered; that box is tested with the record file itself.
void WriteEmptyRecords(const std::filesystem::path& folder);
