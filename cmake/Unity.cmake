# Unity builds of the libraries: each is compiled from batches of its files,
# so that a clean build reads the shared headers and compiles their inline
# code once a batch instead of once a file (the sanitized test build's
# libraries take 30 % less to compile). An edit recompiles its whole batch,
# hence off by default; ./test.sh turns it on. The tests are never batched:
# their files' helpers share names.
option(DRAVO_UNITY "Compile the libraries in batches of files (quicker clean builds)" OFF)

function(dravo_unity target)
  if(DRAVO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
