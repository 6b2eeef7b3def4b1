#pragma once
#include <optional>
#include <string>

namespace vermandol::test {

// An environment variable for one scope: at its end the variable gets back the value it had,
// or is unset again if it had none.
class ScopedEnv {
 public:
  // Keeps the variable as it is until Set().
  explicit ScopedEnv(std::string name);
  // Sets it to value, or unsets it for nullptr.
  ScopedEnv(std::string name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Another value within the scope; nullptr unsets.
  void Set(const char* value) const;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

}  // namespace vermandol::test
