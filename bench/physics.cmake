qf_bench(bench_physics SRCS physics_bench.cpp LIBS engine_physics)
if(TARGET bench_physics)
  # The floor program (bare Bullet on the same scene) is built from here and run beside ours.
  target_compile_definitions(bench_physics PRIVATE QF_BASELINE_DIR="${CMAKE_SOURCE_DIR}/../shared/bench-baseline")
endif()
