# The entries and what they share: one list for the fuzz targets' library
# (fuzz/CMakeLists.txt) and for the regression test (tests/fuzz-regress),
# which builds them without clang's fuzzer.
set(DRAVO_FUZZ_ENTRY_SOURCES)
foreach(_file
    FuzzEntries.h
    FuzzCheck.h
    FuzzSupport.h FuzzSupport.cpp
    CheckedSinks.h
    RefFrames.h RefFrames.cpp
    ScriptChannel.h ScriptChannel.cpp
    RefOps.h RefOps.cpp
    RefRoad.h RefRoad.cpp
    CliSandbox.h CliSandbox.cpp
    FuzzDeviceOps.cpp
    FuzzFrameCodec.cpp
    FuzzCatalog.cpp
    FuzzImageFiles.cpp
    FuzzNumbers.cpp
    FuzzSafeWrite.cpp
    FuzzCsvField.cpp
    FuzzBackupNames.cpp
    FuzzCliArgs.cpp)
  list(APPEND DRAVO_FUZZ_ENTRY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_file})
endforeach()
