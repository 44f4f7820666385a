# Cross-compiles the Windows executable with MinGW-w64 (Debian package
# g++-mingw-w64-x86-64-posix): a static tarnquill.exe that needs no DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Windows does not keep the stack 32-byte aligned for the vector code: let
# the assembler use unaligned moves for spilled registers.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
