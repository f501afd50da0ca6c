# Breaks the build when a folder of src/ includes a header of a higher layer.
#   cmake -DSRC=path/to/src -P check_layers.cmake
# Layers from the ground up; a folder may include its own layer and lower ones.
cmake_minimum_required(VERSION 3.25)
set(layers
  "platform resources"
  "controls"
  "settings"
  "fare"
  "sound ticket routes ride"
  "vor4ivi"
  "frame"
  "main.cpp")
# The resource library's C interface depends on nothing of ours, so every
# layer may call the library through it (the library itself sits above ticket).
set(open_headers "vor4ivi/VOR4Ivi.h")

set(rank 0)
foreach(layer ${layers})
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder ${folders})
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(bad "")
foreach(f ${files})
  string(REGEX MATCH "^[^/]+" folder "${f}")
  if(NOT DEFINED rank_${folder})
    list(APPEND bad "${f}: folder ${folder} is in no layer (add it to src/check_layers.cmake)")
    continue()
  endif()
  file(STRINGS "${SRC}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" to "${header}")
    if(header IN_LIST open_headers OR NOT DEFINED rank_${to} OR NOT header MATCHES "/")
      continue() # open, or not one of our folders (a moc file, a header beside the file)
    endif()
    if(rank_${to} GREATER rank_${folder})
      list(APPEND bad "${f} includes ${header} of a higher layer")
    endif()
  endforeach()
endforeach()
# An open header may include no header of ours, or it would open a way up.
foreach(h ${open_headers})
  file(STRINGS "${SRC}/${h}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(includes)
    list(APPEND bad "${h} is open to every layer and may include none of our headers: ${includes}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n  " bad "${bad}")
  message(FATAL_ERROR "Layers broken:\n  ${bad}")
endif()
