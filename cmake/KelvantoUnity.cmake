# Files that compile on their own instead of in their target's batches (see KELVANTO_UNITY_BUILD in
# the top CMakeLists.txt): each names something at file scope that another file of its target names
# too. A new clash shows as a redefinition or conflicting declaration in a Unity/unity_<n>_cxx.cxx
# unit; rename one of the two, or add the file here under its target.
#
# kelvanto_keep_out_of_batches(<target> <files relative to the source tree>...)
function(kelvanto_keep_out_of_batches target)
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

kelvanto_keep_out_of_batches(kelvanto_app_models
    app/models/classes/chapter_statistics.cpp
    app/models/responses/json_fields.cpp
    app/models/validation/verification_code.cpp)
kelvanto_keep_out_of_batches(kelvanto_app_services app/services/songs/song_file_cache.cpp)
kelvanto_keep_out_of_batches(kelvanto_app_ui
    app/screens/account/forgot_password_screen.cpp
    app/screens/account/login_screen.cpp
    app/screens/activity/activity_achievement_widget.cpp
    app/screens/activity/activity_header_widget.cpp
    app/screens/activity/activity_playtime_widget.cpp
    app/screens/connection/device_connected_item.cpp
    app/screens/connection/device_list_screen.cpp
    app/screens/connection/sensor_config_screen.cpp
    app/screens/courses/chapter_statistics_screen.cpp
    app/screens/courses/course_progress_widget.cpp
    app/screens/courses/earned_achievement_screen.cpp
    app/screens/drum_kit/drum_kit_settings_screen.cpp
    app/screens/drum_kit/handedness_screen.cpp
    app/screens/drum_kit/twist_gesture_screen.cpp
    app/screens/electronic_drum_kit/configure_electronic_drum_kit_screen.cpp
    app/screens/electronic_drum_kit/device_detected_screen.cpp
    app/screens/playalong/highway_left_widget.cpp
    app/screens/playalong/score_item_widget.cpp
    app/screens/playalong_controls/settings_sheet.cpp)
kelvanto_keep_out_of_batches(kelvanto_app_widgets
    app/widgets/assignment/drum_kit_item_assignment_widget.cpp
    app/widgets/connection/connection_button_widget.cpp
    app/widgets/drum_kit/drum_kit_loading_widget.cpp
    app/widgets/drum_kit/drum_kit_settings_dialog.cpp
    app/widgets/drum_kit/drum_kit_widget.cpp
    app/widgets/kelvanto_text_field.cpp
    app/widgets/navigation/form_sheet_route.cpp
    app/widgets/navigation/modal_bottom_sheet_route.cpp
    app/widgets/results/dynamic_consistency_item.cpp
    app/widgets/results/summary_card_header.cpp
    app/widgets/rewards/drum_head_widget.cpp
    app/widgets/scrubbers/big_scrubber_item.cpp
    app/widgets/top_bar.cpp
    app/widgets/tutorial_widget.cpp)
kelvanto_keep_out_of_batches(kelvanto_app_utils
    app/utils/images/image_header.cpp
    app/utils/painters/reward_art.cpp)
kelvanto_keep_out_of_batches(kelvanto_engine
    host/Sensor/MidiDeviceHandler.cpp
    host/Sensor/VirtualMidiBackend.cpp)
kelvanto_keep_out_of_batches(kelvanto_sample_renderer host/samples/RenderSamples.cpp)

if(KELVANTO_BUILD_TESTS)
    # Its main must stay an archive member of its own: programs with a main of their own (the
    # benchmarks) link the library's other files without it.
    kelvanto_keep_out_of_batches(kelvanto_test_main tests/support/test_main.cpp)
    kelvanto_keep_out_of_batches(account_data_store_tests tests/account_data/user_store_test.cpp)
    kelvanto_keep_out_of_batches(app_interop_tests tests/app_interop/native_messaging_test.cpp)
    kelvanto_keep_out_of_batches(chapter_pages_test tests/courses_screens/chapter_popover_test.cpp)
    kelvanto_keep_out_of_batches(ekit_screens_test tests/ekit/assignment_views_test.cpp)
    kelvanto_keep_out_of_batches(free_play_tests
        tests/free_play/connection_screens_test.cpp
        tests/free_play/sensor_settings_test.cpp)
    kelvanto_keep_out_of_batches(kit_picture_test tests/kit_picture/kit_picture_test.cpp)
    kelvanto_keep_out_of_batches(kelvanto_scene_files
        tests/scenes/scenes_account_changes.cpp
        tests/scenes/scenes_kit_picture.cpp
        tests/scenes/scenes_navigation.cpp
        tests/scenes/scenes_playalong.cpp
        tests/scenes/scenes_playalong_controls.cpp
        tests/scenes/scenes_results.cpp)
    kelvanto_keep_out_of_batches(protocol_robustness_test host/Communication/Config/zq_protocol.cpp)
    kelvanto_keep_out_of_batches(scenes_test
        tests/scenes/scenes_account_changes_probe_test.cpp
        tests/scenes/scenes_account_probe_test.cpp
        tests/scenes/scenes_art_probe_test.cpp
        tests/scenes/scenes_chapters_probe_test.cpp
        tests/scenes/scenes_courses_probe_test.cpp
        tests/scenes/scenes_free_play_probe_test.cpp
        tests/scenes/scenes_highway_probe_test.cpp
        tests/scenes/scenes_kit_picture_probe_test.cpp
        tests/scenes/scenes_playalong_probe_test.cpp
        tests/scenes/scenes_results_probe_test.cpp)
    kelvanto_keep_out_of_batches(sensor_link_tests tests/sensor/device_reconnect_test.cpp)
    kelvanto_keep_out_of_batches(stores_tests
        tests/stores/drum_kit_store_test.cpp
        tests/stores/library_store_test.cpp)
    kelvanto_keep_out_of_batches(synth_tests tests/synth/sampler_voice_test.cpp tests/synth/compact_sample_test.cpp)
    kelvanto_keep_out_of_batches(webclient_tests tests/webclient/hostile_peer_test.cpp)
endif()
# Xlib's macros (KeyPress, ...) must not reach the framework's headers of the files after it.
kelvanto_keep_out_of_batches(kelvanto_shell host/shell/DisplayLossHandler.cpp)
