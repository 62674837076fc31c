# A plain program (not Google Benchmark): bench/startup_bench.sh runs it beside the floor.
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/startup_bench.cpp")
  add_executable(bench_startup startup_bench.cpp)
  target_link_libraries(bench_startup PRIVATE quiverfall_app)
  set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
