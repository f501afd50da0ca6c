# Runs the fare-file tool the way a user would: build, check, dump, rebuild.
# Called by ctest with TOOL, SAMPLE (folder) and WORK (scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run expect_rc)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "n47-farefile ${ARGN}: exit ${rc}, wanted ${expect_rc}\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_same a b)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${a}" "${b}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

function(expect_in text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "wanted \"${text}\" in:\n${out}")
  endif()
endfunction()

run(0 build "${SAMPLE}/1.csv" "${WORK}/1.hy3")
expect_same("${WORK}/1.hy3" "${SAMPLE}/1.hy3")
run(0 check "${WORK}/1.hy3")
expect_in("32 stops; sections 1 to 31")
run(1 check "${WORK}/1.hy3" 32)
expect_in("指定した区間はデータの数よりも多いです...")
run(0 dump "${WORK}/1.hy3")
file(WRITE "${WORK}/again.csv" "${out}")
run(0 build "${WORK}/again.csv" "${WORK}/again.hy3")
expect_same("${WORK}/again.hy3" "${SAMPLE}/1.hy3")

file(WRITE "${WORK}/bad.csv" "駅前,1\n本町,2,40000\n")
run(1 build "${WORK}/bad.csv" "${WORK}/bad.hy3")
expect_in("line 2: value 1")
if(EXISTS "${WORK}/bad.hy3")
  message(FATAL_ERROR "a refused build left a file behind")
endif()
run(1 check "${WORK}/none.hy3")
expect_in("指定した系統のデータがありません...")
run(2)
expect_in("usage:")

# GTFS-JP import: listing, writing a route, and the refusals.
if(FEEDS AND EXISTS "${FEEDS}/gtfs.1034.uenomura_com.zip")
  set(feed "${FEEDS}/gtfs.1034.uenomura_com.zip")
  run(0 gtfs "${feed}")
  expect_in("--trip T0829AGC8000020103667P000001  富岡総合病院行き  上野村ふれあい館 → 富岡総合病院, 7 stops, 4 trips")
  run(0 gtfs "${feed}" --trip T0829AGC8000020103667P000001 --route-number 00012 --out "${WORK}")
  expect_in("12.hy3: 7 stops written")
  run(0 check "${WORK}/12.hy3" 6)
  expect_in("7 stops; sections 1 to 6")
  run(0 dump "${WORK}/12.hy3")
  expect_in("富岡総合病院,7,840,520,490,400,200,100")
  file(READ "${WORK}/12tp.csv" tape HEX)
  # "次は、" in code page 932, lines ended by CR LF
  if(NOT tape MATCHES "^22.*8e9f82cd8141.*0d0a$")
    message(FATAL_ERROR "12tp.csv is not code page 932 with CR LF: ${tape}")
  endif()

  # args (separated by |) @ exit code @ text wanted
  set(refusals
    "gtfs|${WORK}/none.zip@1@none.zip: no such file"
    "gtfs|${WORK}/12.hy3@1@12.hy3: Not a zip archive"
    "gtfs|${feed}|--trip|X|--route-number|3|--out|${WORK}@1@the feed has no trip \"X\""
    "gtfs|${feed}|--trip|T0829AGC8000020103667P000001@2@gtfs needs both --trip and --route-number"
    "gtfs|${feed}|--trip|T0829AGC8000020103667P000001|--route-number|100000@2@a number from 0 to 99999"
    "gtfs|${feed}|--trip|T0829AGC8000020103667P000001|--route-number|x1@2@a number from 0 to 99999"
    "dump|${WORK}/12.hy3|--trip|T@2@belong to gtfs"
    "--bogus@2@Unknown option 'bogus'")
  foreach(case IN LISTS refusals)
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 args)
    list(GET case 1 rc)
    list(GET case 2 text)
    string(REPLACE "|" ";" args "${args}")
    run(${rc} ${args})
    expect_in("${text}")
  endforeach()
  if(EXISTS "${WORK}/3.hy3" OR EXISTS "${WORK}/100000.hy3")
    message(FATAL_ERROR "a refused import left a file behind")
  endif()
endif()
