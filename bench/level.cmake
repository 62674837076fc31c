# A plain program (not Google Benchmark): bench/level_bench.sh runs it beside the floor.
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/level_bench.cpp")
  add_executable(bench_level level_bench.cpp)
  target_link_libraries(bench_level PRIVATE quiverfall_app)
  set_target_properties(bench_level PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
