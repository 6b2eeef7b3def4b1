/*
 * Keeps a short token in a file of its own in the user's state folder. Reading and writing apply
 * the same test to the text, so a malformed token is neither stored nor returned; a read that
 * fails gives an empty string.
 */
#include "platform/wayland/restore_token.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>

#include "files/state_folder.h"

namespace vermandol::os {
namespace {

constexpr std::size_t kMaxTokenLength = 256;

// Bytes from 0x80 up fail whether char is signed or not: negative, or above 0x7F.
bool IsTokenText(const std::string& token) {
  return !token.empty() && token.size() <= kMaxTokenLength &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

std::filesystem::path RestoreTokenPath(const char* xdgStateHome, const char* home) {
  const std::filesystem::path state = UserStateDirFrom(xdgStateHome, home);
  return state.empty() ? state : state / "vermandol" / "screen-cast-token";
}

std::filesystem::path RestoreTokenPath() {
  return RestoreTokenPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string ReadRestoreToken(const std::filesystem::path& file) {
  if (file.empty()) return {};
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly)) return {};
  // Two bytes beyond the limit leave room for the newline and let a 257-character token fail the
  // test instead of being cut to fit.
  std::string token = in.read(kMaxTokenLength + 2).trimmed().toStdString();
  return IsTokenText(token) ? token : std::string();
}

bool WriteRestoreToken(const std::filesystem::path& file, const std::string& token) {
  if (file.empty() || !IsTokenText(token)) return false;
  if (!QDir().mkpath(QString::fromStdString(file.parent_path().string()))) return false;
  // The old file stays until commit replaces it, so a failed write does not lose it.
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = QByteArray::fromStdString(token + "\n");
  return out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace vermandol::os
