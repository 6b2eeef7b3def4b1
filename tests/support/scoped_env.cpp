/*
 * Copies the variable's value at construction and hands it back through Set() at destruction.
 */
#include "scoped_env.h"

#include <cstdlib>
#include <utility>

namespace vermandol::test {

ScopedEnv::ScopedEnv(std::string name) : m_name(std::move(name)) {
  // Copied at once: a later setenv may overwrite what getenv's pointer refers to.
  if (const char* old = std::getenv(m_name.c_str())) m_old = old;
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : ScopedEnv(std::move(name)) {
  Set(value);
}

ScopedEnv::~ScopedEnv() { Set(m_old ? m_old->c_str() : nullptr); }

void ScopedEnv::Set(const char* value) const {
  if (value != nullptr) {
    ::setenv(m_name.c_str(), value, 1);
  } else {
    ::unsetenv(m_name.c_str());
  }
}

}  // namespace vermandol::test
