# Cross build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELMORIC_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Doubles as the host's own runtime keeps them: Windows sets the x87 unit to 53-bit precision for its programs,
# but mingw-w64's start-up code leaves it at 64 bits, so that x87 arithmetic here rounded some results one bit
# apart from the 64-bit server and the command line (a progress value of 21.199999999999999 instead of
# 21.200000000000003). SSE2 arithmetic rounds every step to 53 bits; every Windows that runs the hosts has it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
