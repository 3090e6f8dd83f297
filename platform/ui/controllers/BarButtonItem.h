#pragma once

// BarButtonItem: a button of a navigation bar or toolbar: a title, an image, a
// system item or a custom view, with a style, a width (for fixed spaces) and
// an action. The action is a callable run with the item when the user taps
// it; code that binds a controller captures it weakly (rt::weakCallback).
// A custom-view item takes its taps through its view, as on the platform:
// tap() on such an item taps the view when it is a control.
//
// Made with one of the create() forms; held by std::shared_ptr by navigation
// items and controllers; main thread only. tap() answers false when the item
// is disabled or has nothing to do.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controllers/BarItem.h"
#include "platform/ui/style/Color.h"

namespace ui {

class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

enum class BarButtonSystemItem {
  Done,
  Cancel,
  Edit,
  Save,
  Add,
  FlexibleSpace,
  FixedSpace,
  Compose,
  Reply,
  Action,
  Organize,
  Bookmarks,
  Search,
  Refresh,
  Stop,
  Camera,
  Trash,
  Play,
  Pause,
  Rewind,
  FastForward,
  Undo,
  Redo,
};

class BarButtonItem : public BarItem {
 public:
  using Action = std::function<void(BarButtonItem& sender)>;

  static std::shared_ptr<BarButtonItem> create();
  static std::shared_ptr<BarButtonItem> create(const std::string& title, BarButtonItemStyle style,
                                               Action action = {});
  static std::shared_ptr<BarButtonItem> create(const std::shared_ptr<Image>& image,
                                               BarButtonItemStyle style, Action action = {});
  static std::shared_ptr<BarButtonItem> create(BarButtonSystemItem systemItem, Action action = {});
  static std::shared_ptr<BarButtonItem> create(const std::shared_ptr<View>& customView);

  void initWithTitle(const std::string& title, BarButtonItemStyle style, Action action);
  void initWithImage(const std::shared_ptr<Image>& image, BarButtonItemStyle style, Action action);
  // System items with a word get it as their title ("Done", "Cancel", "Edit",
  // "Save", "Undo", "Redo"); Add shows "+"; the others show their image slot.
  void initWithBarButtonSystemItem(BarButtonSystemItem systemItem, Action action);
  void initWithCustomView(const std::shared_ptr<View>& customView);

  std::string className() const override { return "BarButtonItem"; }

  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style);
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  bool isSpace() const;
  // Width of a fixed space, or of a title item when > 0.
  double width() const { return width_; }
  void setWidth(double width);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(const std::shared_ptr<View>& view);
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // The user tapped the item.
  bool tap();

 private:
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::optional<BarButtonSystemItem> systemItem_;
  double width_ = 0;
  std::shared_ptr<View> customView_;
  Color tintColor_ = Color::clear();
  Action action_;
};

}  // namespace ui
