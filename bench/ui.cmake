qf_bench(bench_ui SRCS ui_bench.cpp LIBS engine_ui)
