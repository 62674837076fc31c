qf_bench(bench_prefs SRCS prefs_bench.cpp LIBS engine_prefs)
