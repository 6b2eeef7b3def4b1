#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "unit_helpers.h"
#include "x_server.h"

// The form's geometry suite on Qt's offscreen platform, or, with VERMANDOL_TEST_X_SERVER=WxH,
// on a private Xvfb of that size with openbox, through Qt's xcb platform: there the geometry
// goes through the X server and its window manager as a user's desktop has it.
namespace {

class XServerEnvironment final : public ::testing::Environment {
 public:
  explicit XServerEnvironment(const char* size) : m_size(size) {}

  void SetUp() override {
    int width = 0;
    int height = 0;
    if (std::sscanf(m_size, "%dx%d", &width, &height) != 2) GTEST_FAIL() << "size " << m_size;
    if (!m_server.Start(width, height, 24)) SKIP_OR_FAIL_UNDER_CI("Xvfb is not available");
    if (!m_server.StartWindowManager()) SKIP_OR_FAIL_UNDER_CI("openbox is not available");
    setenv("DISPLAY", m_server.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

 private:
  const char* m_size;
  vermandol::testing::XServer m_server;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* size = std::getenv("VERMANDOL_TEST_X_SERVER"))
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment(size));
  return RUN_ALL_TESTS();
}
