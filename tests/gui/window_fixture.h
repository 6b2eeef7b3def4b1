#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "driver.h"
#include "platform/fake/fake_platform.h"
#include "runtime/cp1252.h"
#include "runtime/locale.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace vermandol::test {

// The window's texts are Windows-1252; test literals are written in UTF-8.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp1252(utf8); }

// One window on the toolkit under test, on a fake desktop, with its own settings file.
//
// Typical use:
//   platform.screen = {1920, 1080};      // script the desktop first
//   WriteSettings({"1500", "mini"});     // and the settings file, if the test needs one
//   CreateAndActivate();                 // or Create() alone: layout and FormCreate only
//   platform.cursor = {640, 480};
//   Tick(3);
//
// The real timer never runs a tick here: its event is taken over at creation and Tick() runs
// it, so a test decides exactly when a tick happens. Boxes are recorded, never shown.
class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() : driver(CreateDriver()) {
    SetDecimalSeparator('.');
    // As the program entry names the application: the title of every box.
    driver->Toolkit().SetTitle("Vermandol");
    driver->TakeMessageBoxes();
  }

  ~WindowFixture() override {
    form.reset();
    driver.reset();
    SetDecimalSeparator('.');
  }

  // Builds the window as the program does: layout, events, FormCreate. Not shown yet. A test
  // may hand in a toolkit that wraps the driver's one.
  TForm1& Create(tk::Toolkit* toolkit = nullptr) {
    m_formToolkit = toolkit != nullptr ? toolkit : &driver->Toolkit();
    form = std::make_unique<TForm1>(*m_formToolkit, platform, Environment());
    m_timerEvent = std::move(form->Timer1->OnTimer);
    form->Timer1->OnTimer = [this] { ++swallowedTicks; };
    return *form;
  }

  // Shows the window built by Create() and returns once FormActivate has run.
  void Activate() {
    driver->ShowAndActivate(form->Form());
    driver->ProcessEvents();
  }

  TForm1& CreateAndActivate() {
    Create();
    Activate();
    return *form;
  }

  // Delivers the timer's event n times, as the toolkit would (through its error display),
  // whether the timer is switched on or not. Check Timer1->Enabled() for the switch itself.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) m_formToolkit->Guard(m_timerEvent);
  }

  // The screen point that lies at the given client coordinates of the window.
  os::Point ScreenPointOfClient(int clientX, int clientY) {
    return {form->Form().ClientOriginX() + clientX, form->Form().ClientOriginY() + clientY};
  }

  // Boxes shown since the last call, oldest first.
  std::vector<tk::MessageBoxRequest> TakeMessageBoxes() { return driver->TakeMessageBoxes(); }

  // The program's executable lies in the test's own folder, so its settings file does too.
  std::filesystem::path ExecutablePath() const { return folder.Path() / "vermandol"; }
  std::filesystem::path SettingsFile() const { return folder.Path() / "vermandol.ini"; }

  // Writes the settings file with these lines, each ended by CR LF.
  void WriteSettings(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    WriteSettingsBytes(bytes);
  }
  void WriteSettingsBytes(const std::string& bytes) {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The file's bytes; empty when it does not exist.
  std::string SettingsBytes() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Line n (from 1) of the settings file, as the program reads it.
  std::string SettingsLine(int n) const { return ReadSettingLine(SettingsFile(), n); }

  os::FakePlatform platform;
  std::unique_ptr<Driver> driver;
  TempFolder folder;
  std::unique_ptr<TForm1> form;
  // Ticks that the real timer tried to deliver; they are swallowed.
  int swallowedTicks = 0;
  // The window of a single pick, when set before Create().
  bool sampleFromStart = false;
  std::function<void(ColorRef, os::Point)> onFirstCapture;
  // The pick session, the loupe and the average, as the command line asks them.
  bool pickSession = false;
  bool loupe = false;
  int average = 1;
  ColourFormat format = ColourFormat::Hex;
  // What the window handed to the history's recorder, oldest first.
  struct Recorded {
    ColorRef colour;
    std::optional<os::Point> where;
    bool operator==(const Recorded&) const = default;
  };
  std::vector<Recorded> recorded;

 private:
  FormEnvironment Environment() {
    FormEnvironment environment{ExecutablePath(), folder.Path() / "config", sampleFromStart,
                                onFirstCapture,
                                [this](ColorRef colour, std::optional<os::Point> where) {
                                  recorded.push_back({colour, where});
                                }};
    environment.pickSession = pickSession;
    environment.loupe = loupe;
    environment.average = average;
    environment.format = format;
    return environment;
  }

  tk::NotifyEvent m_timerEvent;
  tk::Toolkit* m_formToolkit = nullptr;
};

}  // namespace vermandol::test
