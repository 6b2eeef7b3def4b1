#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace vermandol::test {

TempFolder::TempFolder() {
  // The counter tells folders of one process apart where random_device is not random (older
  // mingw runtimes).
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? info->name() : "test";
  // A parameterised test's name holds '/', which would put the folder into another one.
  std::replace(name.begin(), name.end(), '/', '_');
  m_path = std::filesystem::temp_directory_path() /
           ("vermandol-" + name + "-" + std::to_string(std::random_device{}()) + "-" +
            std::to_string(counter++));
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Tests take write access away from files and folders; give it back so all can go.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_symlink(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(m_path, error);
}

}  // namespace vermandol::test
