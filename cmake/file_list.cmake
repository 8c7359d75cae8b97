# A file that lists files, rewritten only when the list changes: a target that depends on it
# is rebuilt when a file joins or leaves the list, which depending on the files alone misses
# (a build tool has nothing to compare for a file that is gone, and a file copied in with an
# old date looks older than the output).
#   sandbox_write_file_list(OUTPUT FILES...)
function(sandbox_write_file_list output)
  list(SORT ARGN)
  string(REPLACE ";" "\n" text "${ARGN}")
  set(text "${text}\n")
  set(old "")
  if(EXISTS "${output}")
    file(READ "${output}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${output}" "${text}")
  endif()
endfunction()
