# Figures of the whole program against a bare window: start-up, peak memory and idle CPU (measure_system.py),
# and the history store's save and load (Google Benchmark). Included from bench/CMakeLists.txt.
# The bare window takes the game's palette from vorblok_core; of that archive only the start-up code is linked in.
add_library(vorblok_bare_window STATIC ${CMAKE_CURRENT_LIST_DIR}/bare_window.h ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(vorblok_bare_window PUBLIC vorblok_core PRIVATE vorblok_options)

qt_add_executable(vorblok_bare ${CMAKE_CURRENT_LIST_DIR}/bare_window_main.cpp)
target_link_libraries(vorblok_bare PRIVATE vorblok_bare_window vorblok_options)

qt_add_executable(vorblok_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(vorblok_startup_probe PRIVATE vorblok_core vorblok_bare_window vorblok_options)

add_executable(bench_history ${CMAKE_CURRENT_LIST_DIR}/bench_history.cpp)
target_link_libraries(bench_history PRIVATE vorblok_history benchmark::benchmark vorblok_options)
