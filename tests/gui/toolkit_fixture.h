/*
 * Builds one form with its controls through the driver's toolkit and gives each test that derives
 * from it a fresh set. Handlers on the edits and the form append names to a shared event list,
 * which tests compare to check order. Tests replace handlers as needed before showing the form.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "driver.h"

namespace vermandol::test {

// A form with two edits, a list, a panel, a speed button, a label and a picture, laid out apart
// from each other so that a free surface remains around them; every event is written down.
class ToolkitFixture : public ::testing::Test {
 protected:
  ToolkitFixture() : driver(CreateDriver()), kit(driver->Toolkit()) {
    form = kit.CreateForm();
    form->SetPlace({100, 80});
    form->Resize({320, 240});
    form->SetCaption("Form1");
    label = kit.CreateLabel(*form);
    label->SetBounds(10, 10, 40, 13);
    label->SetCaption("label");
    image = kit.CreateImage(*form);
    image->SetBounds(10, 40, 33, 32);
    image->SetPicture(kProgramImage, true);
    edit1 = kit.CreateEdit(*form);
    edit1->SetBounds(60, 10, 100, 24);
    edit2 = kit.CreateEdit(*form);
    edit2->SetBounds(60, 40, 100, 24);
    panel = kit.CreatePanel(*form);
    panel->SetBounds(60, 80, 100, 30);
    panel->SetCaption("panel");
    button = kit.CreateSpeedButton(*form);
    button->SetBounds(170, 80, 35, 22);
    button->SetGlyph(kPaletteButton);
    list = kit.CreateComboBox(*form);
    list->SetBounds(60, 120, 65, 22);
    list->SetItems({"100", "125", "150"});
    // The Tab chain given here is edit1, edit2, list.
    edit1->SetTabOrder(0);
    edit2->SetTabOrder(1);
    list->SetTabOrder(2);

    edit1->OnEnter = [this] { events.emplace_back("enter1"); };
    edit1->OnExit = [this] { events.emplace_back("exit1"); };
    edit2->OnEnter = [this] { events.emplace_back("enter2"); };
    edit2->OnExit = [this] { events.emplace_back("exit2"); };
    // The name is recorded before the focus moves, so "activate" precedes any enter event the move
    // causes.
    form->OnActivate = [this] {
      events.emplace_back("activate");
      edit1->SetFocus();
    };
  }

  ~ToolkitFixture() override {
    // Controls go before their form, and all while the event list their handlers write to still
    // exists; plain member destruction would destroy that list first.
    list.reset();
    button.reset();
    panel.reset();
    edit2.reset();
    edit1.reset();
    image.reset();
    label.reset();
    form.reset();
  }

  void ShowAndFocusEdit1() {
    driver->ShowAndActivate(*form);
    edit1->SetFocus();
    // Pending events are delivered before the clearing, so they cannot show up later in a test's
    // list.
    driver->ProcessEvents();
    events.clear();
  }

  // Must stay declared before kit, which is initialised from it.
  std::unique_ptr<Driver> driver;
  tk::Toolkit& kit;
  std::unique_ptr<tk::Form> form;
  std::unique_ptr<tk::Label> label;
  std::unique_ptr<tk::Image> image;
  std::unique_ptr<tk::Edit> edit1;
  std::unique_ptr<tk::Edit> edit2;
  std::unique_ptr<tk::Panel> panel;
  std::unique_ptr<tk::SpeedButton> button;
  std::unique_ptr<tk::ComboBox> list;
  std::vector<std::string> events;
};

}  // namespace vermandol::test
