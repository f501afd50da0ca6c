# The GTFS feed reader and importer (src/routes/gtfs): archives through libzip
# (opened at the first archive, as in the program), and the tables through the
# importer.
n47_add_fuzzer(NAME fuzz_gtfsfeed SOURCES FuzzGtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsCsv.cpp ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsFeed.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/gtfs/GtfsImport.cpp ${CMAKE_SOURCE_DIR}/src/routes/gtfs/ZipLibrary.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/core/NamesFile.cpp
  ${CMAKE_SOURCE_DIR}/src/routes/core/Timetable.cpp ${fare_sources}
  LIBS ${fare_libs} ${CMAKE_DL_LIBS})
target_include_directories(fuzz_gtfsfeed PRIVATE ${CMAKE_SOURCE_DIR}/src/routes/gtfs)
target_include_directories(fuzz_gtfsfeed PRIVATE ${LIBZIP_INCLUDE_DIRS})
target_compile_definitions(fuzz_gtfsfeed PRIVATE N47_ZIP_SONAME="${N47_ZIP_SONAME}" N47_ZIP_PACKAGE="${N47_ZIP_PACKAGE}")
