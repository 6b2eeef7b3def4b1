#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vermandol {

// A table of the names that the command line gives to values (notations, palette formats).
template <class Value, std::size_t N>
using NameTable = std::array<std::pair<std::string_view, Value>, N>;

// The value a name stands for, exactly as written.
template <class Value, std::size_t N>
std::optional<Value> ValueNamed(const NameTable<Value, N>& table, std::string_view name) {
  for (const auto& [entryName, value] : table)
    if (entryName == name) return value;
  return std::nullopt;
}

// The names in their order, separated by ", ", for messages and the usage text.
template <class Value, std::size_t N>
std::string NamesOf(const NameTable<Value, N>& table) {
  std::string names;
  for (const auto& entry : table) {
    if (!names.empty()) names += ", ";
    names += entry.first;
  }
  return names;
}

}  // namespace vermandol
