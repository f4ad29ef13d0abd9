# The Windows build (scripts/build windows): what differs from the Linux one. The libraries come
# from scripts/windows-libraries, whose prefix is CMAKE_PREFIX_PATH.

# Wide (…W) calls throughout, and a windows.h that leaves min and max alone. Windows 10 and later.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# The per-user folder (SHGetKnownFolderPath, its FOLDERID in uuid) and the memory it hands out
# (CoTaskMemFree).
set(FALKRIM_SYSTEM_LIBRARIES shell32 ole32 uuid)

# The DLLs beside the executables of the build, where Windows looks for them first.
file(GLOB FALKRIM_DLLS ${CMAKE_PREFIX_PATH}/bin/*.dll)
file(COPY ${FALKRIM_DLLS} DESTINATION ${CMAKE_BINARY_DIR})

# The host's POSIX sources that have no Windows counterpart yet, left out of this build, and what
# each needs there. While any is listed the game itself does not link (only the folders' tests
# that do not reach them build).
set(FALKRIM_POSIX_ONLY
    # getifaddrs for LocalAddresses: GetAdaptersAddresses (iphlpapi).
    BattleBeacon.cpp
    # XCB to move SDL's X11 message boxes: on Windows SDL centres its box on the window itself.
    BoxPlacer.cpp
    # fontconfig's forwarders (no fontconfig on Windows) beside the SDL_ttf, SDL_image and
    # SDL_mixer ones, which serve as they are.
    LateLibraries.cpp
    # nl_langinfo and setenv for a UTF-8 locale: not needed on Windows, where text goes through
    # the wide calls.
    SdlHost.cpp
    # XCB to name the shown screen on the window for the real-window tests: SetPropW on its HWND,
    # read by the tests under Wine.
    ScreenProperty.cpp
    # fontconfig to find IPAGothic: the font file beside the executable.
    TextRenderer.cpp
    # miniupnpc and libnatpmp for the router's port mapping: both build for Windows, and are not
    # among the cross-built libraries yet.
    NatPmpApi.cpp NatPmpMapping.cpp UpnpApi.cpp UpnpMapping.cpp
    # poll and eventfd to wake the game when the connection's socket has data: WSAPoll, and an
    # event of its own to stop the watch.
    SocketWatch.cpp)
