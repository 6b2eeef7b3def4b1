#include "ordinary_user.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace vermandol::test {
namespace {

bool IsSuperuser() { return ::geteuid() == 0; }

// In the child: becomes an ordinary user, who owns `folder`, runs `check`, writes the
// expectations that failed on standard error and ends with status 0 when every one held.
[[noreturn]] void RunAsOrdinaryUser(const std::filesystem::path& folder,
                                    const std::function<void()>& check) {
  constexpr uid_t kNobody = 65534;
  if (IsSuperuser() && (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                        ::setuid(kNobody) != 0)) {
    std::fputs("cannot become an ordinary user\n", stderr);
    ::_exit(2);
  }
  testing::TestPartResultArray results;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  bool held = true;
  for (int i = 0; i < results.size(); ++i) {
    const testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                 result.line_number(), result.message());
    held = false;
  }
  // _exit: no exit-time checks of a sanitizer, which a changed user may not run.
  ::_exit(held ? 0 : 1);
}

}  // namespace

void CheckAsOrdinaryUser(const std::filesystem::path& folder, const std::function<void()>& check) {
  EXPECT_EXIT(RunAsOrdinaryUser(folder, check), testing::ExitedWithCode(0), "");
}

}  // namespace vermandol::test
