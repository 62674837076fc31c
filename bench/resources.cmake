qf_bench(bench_resources SRCS resources_bench.cpp LIBS engine_resources)
