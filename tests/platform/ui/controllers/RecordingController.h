#pragma once

// A controller that writes its life-cycle calls, prefixed with its name, into
// a journal shared by the controllers of a test ("B willAppear").

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace ui::testing_controllers {

using Journal = std::shared_ptr<std::vector<std::string>>;
using Lines = std::vector<std::string>;

inline Journal newJournal() { return std::make_shared<std::vector<std::string>>(); }

class RecordingController : public ViewController {
 public:
  static std::shared_ptr<RecordingController> make(const std::string& name, Journal journal) {
    auto controller = ViewController::make<RecordingController>();
    controller->name_ = name;
    controller->journal_ = std::move(journal);
    controller->setTitle(name);
    return controller;
  }

  void viewDidLoad() override { write("viewDidLoad"); }
  void viewWillAppear(bool) override { write("willAppear"); }
  void viewDidAppear(bool) override { write("didAppear"); }
  void viewWillDisappear(bool) override { write("willDisappear"); }
  void viewDidDisappear(bool) override { write("didDisappear"); }

 private:
  void write(const std::string& what) {
    if (journal_) journal_->push_back(name_ + " " + what);
  }

  std::string name_;
  Journal journal_;
};

}  // namespace ui::testing_controllers
