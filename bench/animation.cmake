qf_bench(bench_animation SRCS animation_bench.cpp LIBS engine_animation)
