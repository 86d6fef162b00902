#pragma once
#include <string>
#include <vector>

// Writes a make-style dependency file: the built file depends on every input
// it read, so the build reruns the tool when one changes. False when the file
// cannot be written.
[[nodiscard]] bool WriteDepfile(const std::string& depfile, const std::string& target,
                                const std::vector<std::string>& inputs);
