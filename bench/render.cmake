qf_bench(bench_render SRCS render_bench.cpp LIBS engine_ui)
