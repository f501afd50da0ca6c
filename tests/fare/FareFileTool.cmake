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

# Refused tables, one a row: a fault at a place reads "FILE: line L, column C: ..."
# (columns in characters), a fault of the whole table "FILE: ...".
string(ASCII 13 cr)
string(ASCII 133 b85)
string(REPEAT ",5" 151 values151)
string(REPEAT "駅" 40000 long_name)
string(REPEAT "s,1\n" 302 stops302)
# refused(TABLE TEXT [ARGS...]): build refuses TABLE, saying "refused.csv: TEXT".
function(refused table text)
  file(WRITE "${WORK}/refused.csv" "${table}")
  run(1 build "${WORK}/refused.csv" "${WORK}/refused.hy3" ${ARGN})
  expect_in("refused.csv: ${text}")
  if(EXISTS "${WORK}/refused.hy3")
    message(FATAL_ERROR "a refused build left a file behind")
  endif()
endfunction()
refused("駅前,1\n本町,2,40000\n" "line 2, column 6: value 1 \"40000\" is not a whole number from -32768 to 32767")
refused("駅前,x\n" "line 1, column 4: ticket number \"x\" is not a whole number from -32768 to 32767")
refused("駅前,1\n  本町\n" "line 2, column 3: a stop needs at least a name and a ticket number")
refused("x,1${values151}\n" "line 1, column 305: 151 values; a stop holds at most 150")
refused("駅前,1\n\"本町,2\n" "line 2, column 1: a quote is not closed")
refused("\"駅前\" 1,1\n" "line 1, column 6: text after a closing quote")
refused("a,1\nb,2,${b85}A\n" "line 2, column 5: the text is neither UTF-8 nor code page 932")
refused("駅前,1\n本町,2\n" "line 1, column 2: the text is not code page 932" --encoding cp932)
refused("駅前,1\n  Café,2\n" "line 2, column 3: stop 2 \"Café\": character 4, U+00E9, is not in code page 932")
refused("a,1\n\"x\nyé\",2\n" "line 2, column 1: stop 2 \"x\nyé\": character 4, U+00E9, is not in code page 932")
refused("a,1\n${long_name},2\n" "line 2, column 1: stop 2: the name is 80000 bytes long; at most 65535 fit")
refused("\"a\nb\",x\n" "line 2, column 4: ticket number \"x\"")
refused("😀,x\n" "line 1, column 3: ticket number \"x\"")
refused("a,1${cr}b,x${cr}" "line 2, column 3: ticket number \"x\"")
refused("駅前,1\n" "there is only one stop; a fare file needs at least two")
refused("# none\n" "there are no stops; a fare file needs at least two")
refused("${stops302}" "there are 302 stops; the program reads at most 301")

# A row of column names is refused with the way out; a bad ticket number
# further down gets no such hint.
refused("停留所名,整理券番号,1,2\n駅前,1,0,0\n本町,2,210,0\n"
  "line 1, column 6: ticket number \"整理券番号\" is not a whole number from -32768 to 32767 (a line of column names is not read as one: start it with # to make it a comment)")
refused("駅前,1\n本町,x\n" "line 2, column 4: ticket number \"x\" is not a whole number from -32768 to 32767\n")
file(WRITE "${WORK}/named.csv" "#停留所名,整理券番号,1,2\n駅前,1,0,0\n本町,2,210,0\n")
run(0 build "${WORK}/named.csv" "${WORK}/named.hy3")

# A fare file that cannot be opened is told in the tool's words.
run(1 dump "${WORK}/none.hy3")
expect_in("n47-farefile: cannot read ${WORK}/none.hy3: no such file\n")
run(1 dump "${WORK}")
expect_in("n47-farefile: cannot read ${WORK}: is a folder\n")

run(1 check "${WORK}/none.hy3")
expect_in("指定した系統のデータがありません...")
run(2)
expect_in("usage:")
run(0 --version)
expect_in("n47-farefile 1.")

# Names with line breaks and quotes survive a dump and a build.
file(WRITE "${WORK}/odd.csv" "\"上り\n下り\",1,170\n\"say \"\"hi\"\"${cr}\n\",2,170,170\n, 3\n")
run(0 build "${WORK}/odd.csv" "${WORK}/odd.hy3")
# (to a file: CMake's captured output loses carriage returns)
execute_process(COMMAND "${TOOL}" dump "${WORK}/odd.hy3" OUTPUT_FILE "${WORK}/odd-again.csv")
run(0 build "${WORK}/odd-again.csv" "${WORK}/odd-again.hy3")
expect_same("${WORK}/odd.hy3" "${WORK}/odd-again.hy3")
run(0 dump "${WORK}/odd-again.hy3")
expect_in("\"上り\n下り\",1,170")

# A table saved in code page 932 (駅前 and 本町), found out or named.
file(WRITE "${WORK}/sjis.csv" "")
foreach(byte 0x89 0x77 0x91 0x4F 0x2C 0x31 0x0D 0x0A 0x96 0x7B 0x92 0xAC 0x2C 0x32 0x2C 0x32 0x30 0x30 0x0D 0x0A)
  math(EXPR value "${byte}")
  string(ASCII ${value} ch)
  file(APPEND "${WORK}/sjis.csv" "${ch}")
endforeach()
run(0 build "${WORK}/sjis.csv" "${WORK}/sjis.hy3")
run(0 dump "${WORK}/sjis.hy3")
expect_in("駅前,1\n本町,2,200")
run(0 build "${WORK}/sjis.csv" "${WORK}/sjis2.hy3" --encoding cp932)
expect_same("${WORK}/sjis.hy3" "${WORK}/sjis2.hy3")
run(1 build "${WORK}/sjis.csv" "${WORK}/sjis3.hy3" --encoding utf-8)
expect_in("sjis.csv: line 1, column 1: the text is not valid UTF-8")
run(2 build "${WORK}/sjis.csv" "${WORK}/sjis3.hy3" --encoding latin1)
expect_in("--encoding takes auto, utf-8 or cp932")

# GTFS-JP import: listing, writing a route, and the refusals.
if(NOT EXISTS "${FEEDS}/gtfs.1034.uenomura_com.zip")
  message(FATAL_ERROR "no GTFS-JP feed in \"${FEEDS}\"")
endif()
block()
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
endblock()
