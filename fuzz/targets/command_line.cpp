// The command line: the input is split into arguments at NUL bytes.
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/targets/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    std::vector<std::string> args;
    std::string arg;
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += char(data[k]);
        }
    }
    if (!arg.empty()) args.push_back(arg);
    app::CommandLineResult r = app::ParseCommandLine(args);
    if (!r.ok && r.error.empty()) __builtin_trap();  // a refused command line says why
    return 0;
}
