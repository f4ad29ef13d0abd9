# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, for the game and for the libraries
# that scripts/windows-libraries builds. The POSIX thread model: the game uses std::thread and
# std::mutex, which GCC 12's Win32 model lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FALKRIM_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FALKRIM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FALKRIM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FALKRIM_MINGW}-windres)
# The libraries' prefix (CMAKE_PREFIX_PATH) is searched as a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/${FALKRIM_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler's own runtime (libgcc, libstdc++, winpthread) goes into each program and DLL, so
# that none of it ships apart; the libraries named by their full paths stay DLLs.
set(FALKRIM_STATIC_RUNTIME "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${FALKRIM_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${FALKRIM_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${FALKRIM_STATIC_RUNTIME}")
# Tests run under Wine where it is installed.
find_program(FALKRIM_WINE NAMES wine64 wine)
if(FALKRIM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FALKRIM_WINE})
endif()
