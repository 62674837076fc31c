qf_bench(bench_sounds SRCS sounds_bench.cpp LIBS game)
