/*
 * Keeps the theme folder and finds skin images. Constructing the object makes the folder, and
 * decompressingThemeFile makes it again if it has gone before copying the package in.
 */
#include "foundation/files/SVThemeManager.h"

#include "foundation/helpers/UIImageCSExtension.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/views/Screen.h"

SVThemeManager::SVThemeManager() { createThemePath(); }

std::filesystem::path SVThemeManager::createThemePath() {
  const std::filesystem::path folder = rt::Home::shared().documents() / kThemeFolderName;
  if (!rt::Files::exists(folder)) static_cast<void>(rt::Files::createDirectories(folder));
  return folder;
}

bool SVThemeManager::decompressingThemeFile() const {
  const std::filesystem::path target = createThemePath() / kDefaultThemePackage;
  // Only existence is checked, so a package already there is kept as it is.
  if (rt::Files::exists(target)) return true;
  auto package = rt::Bundle::main().pathForResource(kDefaultThemePackage);
  return package && rt::Files::copyItem(*package, target).ok();
}

std::shared_ptr<ui::Image> SVThemeManager::getImageWithImageName(const std::string& name) {
  // At scale 2 or 3 alike, the name bg becomes bg@2x.
  const bool retina = ui::Screen::mainScreen().scale() > 1;
  return UIImageCSExtension::imageWithName(retina ? name + "@2x" : name);
}
