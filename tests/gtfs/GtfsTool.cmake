# Runs `n47-farefile gtfs` the way a user would, on small feeds made here.
# Called by ctest with TOOL and WORK (scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/feed")

function(run expect_rc)
  execute_process(COMMAND "${TOOL}" ${ARGN} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "n47-farefile ${ARGN}: exit ${rc}, wanted ${expect_rc}\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "wanted \"${text}\" in:\n${out}")
  endif()
endfunction()

# One route R over three stops with a trip id holding spaces, two rules
# disagreeing on one pair and none for another; route Q has no rule.
set(trip "平日_09時02分_系統Omiya Street Route 2")
file(WRITE "${WORK}/feed/routes.txt" "route_id,route_long_name\nR,Omiya\nQ,Other\n")
file(WRITE "${WORK}/feed/trips.txt" "route_id,trip_id,trip_headsign\nR,${trip},East\nQ,q1,West\n")
file(WRITE "${WORK}/feed/stops.txt" "stop_id,stop_name\na,Alpha\nb,Beta\nc,Gamma\n")
file(WRITE "${WORK}/feed/stop_times.txt"
  "trip_id,stop_id,stop_sequence\n${trip},a,1\n${trip},b,2\n${trip},c,3\nq1,c,1\nq1,a,2\n")
file(WRITE "${WORK}/feed/fare_attributes.txt" "fare_id,price\nf1,100\nf2,200\nf3,250\n")
file(WRITE "${WORK}/feed/fare_rules.txt" "fare_id,route_id,origin_id,destination_id\nf1,R,a,b\nf3,R,a,c\nf2,R,a,c\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf ../feed.zip --format=zip
  routes.txt trips.txt stops.txt stop_times.txt fare_attributes.txt fare_rules.txt
  WORKING_DIRECTORY "${WORK}/feed" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make the feed")
endif()

# The listing quotes what a shell would split, and says how far each pattern is priced.
run(0 gtfs feed.zip)
expect_in("  --trip '${trip}'  East  Alpha → Gamma, 3 stops, 1 trip, fares for 2 of 3 stop pairs")
expect_in("route Q  Other\n  no fares: no rule of fare_rules.txt names route \"Q\"; the rules price route R\n")
expect_in("  --trip q1  West  Gamma → Alpha, 2 stops, 1 trip, no fares")

# The listed line pasted into a shell writes the route, into a folder it makes.
string(REGEX MATCH "--trip '[^']*'" listed "${out}")
execute_process(COMMAND sh -c "\"${TOOL}\" gtfs feed.zip ${listed} --route-number 5 --out data/mine"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the pasted line failed:\n${out}")
endif()
expect_in("data/mine/5.hy3: 3 stops written\n")
expect_in("data/mine/5tp.csv: 3 announcements written\n")
expect_in("warning: 1 stop pair has no fare in the feed; written as 0: 2 \"Beta\" → 3 \"Gamma\"\n")
expect_in("warning: the rules disagree on the fare from 1 \"Alpha\" to 3 \"Gamma\": 250 (\"f3\", fare_rules.txt line 3), 200 (\"f2\", fare_rules.txt line 4); written as the lowest, 200\n")

# Without its quotes the line says what went wrong.
run(2 gtfs feed.zip --trip 平日_09時02分_系統Omiya Street Route 2 --route-number 5)
expect_in("gtfs takes one feed, but was also given 'Street Route 2'; a trip id that holds spaces needs quotes: --trip '${trip}'")

# Writing again says what it replaced.
run(0 gtfs feed.zip --trip "${trip}" --route-number 5 --out data/mine)
expect_in("data/mine/5.hy3: 3 stops written, replacing a fare file of 3 stops\n")
expect_in("data/mine/5tp.csv: 3 announcements written, replacing the table that was there\n")

# Both files or neither.
file(MAKE_DIRECTORY "${WORK}/data/mine/7tp.csv")
run(1 gtfs feed.zip --trip "${trip}" --route-number 7 --out data/mine)
expect_in("cannot write data/mine/7tp.csv: it is a folder")
if(EXISTS "${WORK}/data/mine/7.hy3")
  message(FATAL_ERROR "a failed import left 7.hy3 behind")
endif()

# A route that no rule names says so.
run(0 gtfs feed.zip --trip q1 --route-number 8)
expect_in("warning: no fares: no rule of fare_rules.txt names route \"Q\"; the rules price route R; every stop pair written as 0")

# A real feed's English names go into the names file beside the route.
run(0 gtfs "${FEEDS}/city-toyama-kureha-gtfs.zip" --trip "1_1+月～土+1" --route-number 9 --out toyama)
expect_in("toyama/9names.csv: names in en written\n")
file(READ "${WORK}/toyama/9names.csv" names)
file(READ "${WORK}/toyama/9names.csv" hex HEX)
string(SUBSTRING "${hex}" 0 20 head) # the byte-order mark, "ja,en", CR LF
if(NOT head STREQUAL "efbbbf6a612c656e0d0a")
  message(FATAL_ERROR "9names.csv starts with ${head}, not a byte-order mark and \"ja,en\" CR LF")
endif()
# Lines joined by "|" (reading the file drops the CRs).
string(REPLACE "\n" "|" names "${names}")
foreach(line "ja,en|長岡・寒江方面,|呉羽駅,Kureha Sta.|高木公民館,Takagi Kominkan|" "|願海寺,Gankaiji|")
  string(FIND "${names}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "wanted \"${line}\" in 9names.csv:\n${names}")
  endif()
endforeach()

# The feed's folder of tables lists and writes as its archive does.
run(0 gtfs feed.zip)
set(from_zip "${out}")
run(0 gtfs feed)
if(NOT out STREQUAL from_zip)
  message(FATAL_ERROR "the folder lists otherwise than the archive:\n${out}\n---\n${from_zip}")
endif()
run(0 gtfs feed --trip "${trip}" --route-number 9 --out data/folder)
run(0 gtfs feed.zip --trip "${trip}" --route-number 9 --out data/zip)
foreach(f 9.hy3 9tp.csv)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/data/folder/${f}" "${WORK}/data/zip/${f}"
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${f} from the folder differs from the one from the archive")
  endif()
endforeach()
