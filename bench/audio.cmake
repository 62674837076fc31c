qf_bench(bench_audio SRCS audio_bench.cpp LIBS engine_audio)
