# End-to-end tests of an impatient player, stop signals and files written
# (label window), included after the window folder so that its helper programs
# exist. They need the Debian packages xvfb, xdotool, imagemagick, x11-utils
# and strace.
set(reliability_dir ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME window.HeldKeysAndKeyRushFastForwardWithoutACrash
         COMMAND sh ${reliability_dir}/impatient-keys.sh $<TARGET_FILE:battle-sim>
                 $<TARGET_FILE:screen-grid> $<TARGET_FILE:send-window-close>)
add_test(NAME window.CloseAtFiftyRandomMomentsEndsAtOnceWithStatusZero
         COMMAND sh ${reliability_dir}/close-any-moment.sh $<TARGET_FILE:battle>
                 $<TARGET_FILE:battle-sim> $<TARGET_FILE:send-window-close>)
add_test(NAME window.StopSignalsCloseTheWindowWithStatusZero
         COMMAND sh ${reliability_dir}/stop-signals.sh $<TARGET_FILE:battle>
                 $<TARGET_FILE:battle-sim> $<TARGET_FILE:screen-grid>)
add_test(NAME window.GameWritesNoFile
         COMMAND sh ${reliability_dir}/nothing-written.sh $<TARGET_FILE:battle>
                 $<TARGET_FILE:send-window-close>)
set_tests_properties(window.HeldKeysAndKeyRushFastForwardWithoutACrash
                     window.StopSignalsCloseTheWindowWithStatusZero window.GameWritesNoFile
                     PROPERTIES LABELS window TIMEOUT 60)
set_tests_properties(window.CloseAtFiftyRandomMomentsEndsAtOnceWithStatusZero
                     PROPERTIES LABELS window TIMEOUT 90)
