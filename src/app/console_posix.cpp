/*
 * Hands arguments and text through byte for byte, flushing after each write so that nothing waits
 * in stdio's buffer.
 */
#include <cstdio>

#include "app/console.h"

namespace vermandol {
namespace {

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc at 0 the range is empty.
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void AttachParentConsole() {}

void WriteOutput(std::string_view utf8) { Write(stdout, utf8); }

void WriteError(std::string_view utf8) { Write(stderr, utf8); }

}  // namespace vermandol
