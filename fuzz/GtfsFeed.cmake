# The GTFS feed reader and importer (tools/gtfs): archives through libzip, and
# the tables through the importer.
add_executable(fuzz_gtfsfeed FuzzGtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/tools/gtfs/GtfsCsv.cpp ${CMAKE_SOURCE_DIR}/tools/gtfs/GtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/tools/gtfs/GtfsImport.cpp ${CMAKE_SOURCE_DIR}/src/routes/core/NamesFile.cpp
  ${n47_fuzz_sources})
target_include_directories(fuzz_gtfsfeed PRIVATE ${CMAKE_SOURCE_DIR}/tools/gtfs)
target_compile_options(fuzz_gtfsfeed PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_gtfsfeed PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_gtfsfeed PRIVATE n47_common n47_platform n47_settings Qt6::Core PkgConfig::LIBZIP)
