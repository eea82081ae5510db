# The deliverables: VELK (German and English builds) and VELKTray.
foreach(lang de en)
  velk_program(VELK_${lang} WINDOWS
    SOURCES ${CMAKE_SOURCE_DIR}/app/main/VELKApp.cpp
    RC ${CMAKE_SOURCE_DIR}/resources/${lang}/VELK.rc ${VELK_MANIFEST_RC}
    DEPS app_shell emulator base afx)
  set_target_properties(VELK_${lang} PROPERTIES OUTPUT_NAME VELK
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${lang})
endforeach()

# The shell's tests start the programs.
if(TARGET app_shell_tests)
  add_dependencies(app_shell_tests VELK_de VELK_en velk_emulator)
endif()
# So do the soak and the tour, which also load the hook library that tells
# when a window's thread has taken its events.
foreach(driver app_shell_soak app_shell_tour)
  if(TARGET ${driver})
    add_dependencies(${driver} VELK_de VELK_en velk_emulator velk_window_log)
  endif()
endforeach()

velk_program(VELKTray WINDOWS
  SOURCES ${CMAKE_SOURCE_DIR}/tray/main/VELKTray.cpp
  RC ${CMAKE_SOURCE_DIR}/tray/res/VELKTray.rc ${VELK_MANIFEST_RC}
  DEPS tray)
set_target_properties(VELKTray PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The programs start and show their main window with the build's own title
# (followed by the project's title and the view's name).
set(_titles_de "Ondrafix - Bediensoftware - .+ - Segment konfigurieren")
set(_titles_en "Ondrafix - Application Software - .+ - Configure Segment")
foreach(lang de en)
  # The program shows its window on a display of its own (tools/test-run).
  add_test(NAME VELK_${lang}.starts
    COMMAND ${CMAKE_SOURCE_DIR}/tools/test-run --own-display --name VELK_${lang}.starts --build ${CMAKE_BINARY_DIR}
            --prefix-base ${VELK_WINEPREFIX_BASE} --
            ${CMAKE_SOURCE_DIR}/tools/check-program-window ${CMAKE_BINARY_DIR}/wine-run
            $<TARGET_FILE:VELK_${lang}> "${_titles_${lang}}")
  set_tests_properties(VELK_${lang}.starts PROPERTIES TIMEOUT 120 ENVIRONMENT "VELK_LANG=${lang}")
endforeach()

# tools/run-velk without a display ends what it started and leaves what ran before it.
add_test(NAME run_velk.ends_what_it_started COMMAND ${CMAKE_SOURCE_DIR}/tools/check-run-velk ${CMAKE_BINARY_DIR})
set_tests_properties(run_velk.ends_what_it_started PROPERTIES TIMEOUT 500)

# Every script a README command starts exists, and every target and program it names is one this
# build knows (CI runs the commands that need no optimised build: .ci/run).
add_test(NAME readme.commands COMMAND ${CMAKE_SOURCE_DIR}/tools/check-readme --dry)
set_tests_properties(readme.commands PROPERTIES ENVIRONMENT "VELK_BUILD_DIR=${CMAKE_BINARY_DIR}")
