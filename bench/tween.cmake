qf_bench(bench_tween SRCS tween_bench.cpp LIBS engine_tween)
