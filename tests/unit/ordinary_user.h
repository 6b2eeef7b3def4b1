#pragma once
#include <filesystem>
#include <functional>

namespace vermandol::test {

// Runs `check`, with its expectations, in a child process as an ordinary user who owns
// `folder`: the superuser, as whom the tests may run, writes wherever the permission bits say
// no. POSIX only.
void CheckAsOrdinaryUser(const std::filesystem::path& folder, const std::function<void()>& check);

}  // namespace vermandol::test
