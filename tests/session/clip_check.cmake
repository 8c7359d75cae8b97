# Runs a scripted session that makes a clip of its replay in the window (under xvfb-run: no
# screen needed) and checks the file with ffprobe: its codec, size and frame count.
# cmake -DSANDBOX=... -DARGS="a;b" -DCLIP=file.mp4 -DSIZE=WxH -DFRAMES=N -P clip_check.cmake
find_program(XVFB_RUN xvfb-run)
find_program(FFPROBE ffprobe)
if(NOT XVFB_RUN OR NOT FFPROBE)
  message(FATAL_ERROR "the clip test needs xvfb-run and ffprobe (tools/install-deps.sh)")
endif()
file(REMOVE ${CLIP})
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${SANDBOX} ${ARGS}
                        --clip ${CLIP} --clip-size ${SIZE}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the clip run failed (${result}):\n${errors}")
endif()
execute_process(COMMAND ${FFPROBE} -v error -select_streams v:0 -count_frames
                        -show_entries stream=codec_name,width,height,nb_read_frames
                        -of csv=p=0 ${CLIP}
                RESULT_VARIABLE result OUTPUT_VARIABLE probed ERROR_VARIABLE errors)
string(STRIP "${probed}" probed)
string(REPLACE "x" "," size "${SIZE}")
if(NOT result EQUAL 0 OR NOT probed STREQUAL "h264,${size},${FRAMES}")
  message(FATAL_ERROR "ffprobe of ${CLIP}: \"${probed}\", wanted \"h264,${size},${FRAMES}\" ${errors}")
endif()
message(STATUS "clip ${CLIP}: ${probed}")
