#include <gtest/gtest.h>

#include "driver.h"

namespace vermandol::test {
namespace {

TEST(QtToolkit, CreatesAForm) {
  auto driver = CreateDriver();
  auto form = driver->Toolkit().CreateForm();
  form->SetCaption("Form1");
  EXPECT_EQ(form->Caption(), "Form1");
}

}  // namespace
}  // namespace vermandol::test
