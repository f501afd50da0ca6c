# The GTFS feed reader and importer (src/routes/gtfs): archives through libzip, and
# the tables through the importer.
n47_add_fuzzer(NAME fuzz_gtfsfeed SOURCES FuzzGtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsCsv.cpp ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsImport.cpp ${CMAKE_SOURCE_DIR}/src/routes/core/NamesFile.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/core/Timetable.cpp ${fare_sources}
  LIBS ${fare_libs} PkgConfig::LIBZIP)
target_include_directories(fuzz_gtfsfeed PRIVATE ${CMAKE_SOURCE_DIR}/src/routes/gtfs)
