// Thrown when the window closes, to unwind every nested wait back to the program's entry.
#pragma once

// Caught only in ModuleMain::Main; nothing draws, plays or writes while it unwinds.
struct WindowClosed {};
