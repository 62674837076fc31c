qf_bench(bench_engine SRCS engine_bench.cpp LIBS engine_core engine_tween)
