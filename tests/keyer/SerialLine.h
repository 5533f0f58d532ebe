#pragma once
// The program's side of a serial line for tests that have no serial layer: opens a terminal the
// way the program does (read and write, no controlling terminal, exclusive, raw 9600 8N1) and
// writes frames whole.

#include <filesystem>
#include <string_view>

namespace tarvex::testing {

// The descriptor, or -1.
int openLikeTheProgram(const std::filesystem::path& device);
bool writeAll(int descriptor, std::string_view bytes);

}  // namespace tarvex::testing
