#pragma once
// The main of a benchmark that runs through the host: its process is set up
// as filterhost's is (huge pages, large blocks mapped on their own), so that
// its figures are those a run of filterhost meets.
#include <benchmark/benchmark.h>

#include "tools/filterhost/HostProcess.h"

inline int RunHostBenchmarks(int argc, char** argv)
{
    HostProcess::Prepare(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
