#pragma once
// How the host sets up its process before it loads a plug-in: filterhost and
// the benchmarks that run a plug-in through the host start the same way, so
// that what they measure is what a run of filterhost meets.
class HostProcess {
public:
    // Starts the program once more with the C library's huge-page setting,
    // unless it already has it; returns (and the run goes on as it is) where
    // that cannot be done. argv is the program's own, ended by a null.
    static void RestartWithHugePages(char** argv);

    // Every large block mapped on its own, so that it goes back to the system
    // when freed.
    static void ReturnLargeBlocksWhenFreed();

    // Every thread allocates from the one arena of the C library.
    static void ShareOneArena();

    // All three, in that order.
    static void Prepare(char** argv);
};
