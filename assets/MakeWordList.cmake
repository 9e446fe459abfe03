# cmake -P script: turns the UTF-8 word list source (LF line ends) into the game's word list file
# (Shift-JIS, CR LF line ends). Arguments: -DSOURCE=<source> -DTARGET=<word list file>.
file(READ "${SOURCE}" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 INPUT_FILE "${TARGET}.utf8" OUTPUT_FILE "${TARGET}"
                RESULT_VARIABLE result)
file(REMOVE "${TARGET}.utf8")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The word list source holds text that Shift-JIS cannot represent.")
endif()
