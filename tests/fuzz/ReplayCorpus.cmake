# cmake -DFUZZER=<libFuzzer binary> -DCORPUS=<folder> -P ReplayCorpus.cmake
# Runs every file of the folder once (no fuzzing); fails on any crash or report.
# libFuzzer prints "Running: <file>" before each, so a failure names its input.
file(GLOB inputs LIST_DIRECTORIES false "${CORPUS}/*")
list(LENGTH inputs n)
if(n EQUAL 0)
  message(FATAL_ERROR "no corpus files in ${CORPUS}")
endif()
list(SORT inputs)

function(replay)
  execute_process(COMMAND "${FUZZER}" -timeout=25 ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${rc}); the last file it ran is the reproducer")
  endif()
endfunction()

# Batches keep each command line short.
set(batch "")
foreach(input IN LISTS inputs)
  list(APPEND batch "${input}")
  list(LENGTH batch k)
  if(k EQUAL 200)
    replay(${batch})
    set(batch "")
  endif()
endforeach()
if(batch)
  replay(${batch})
endif()
message(STATUS "${n} corpus files replayed through ${FUZZER}")
