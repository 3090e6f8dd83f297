/*
 * Draws book covers as PNG bytes and serves them by name from memory. putCover() paints and stores
 * a cover and returns its address; the image host's route looks the name up through cover() on
 * each request. The map is the only state shared between the two sides, and a mutex guards it.
 */
#include "tools/backend/http/routes/BookCoverRoutes.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {

namespace {

std::string paintCover(const std::string& title, int index) {
  const double width = BookCoverRoutes::kWidth, height = BookCoverRoutes::kHeight;
  ui::GraphicsContext context({width, height}, 2, true);
  // Colours repeat every six covers. Index 3 gives shade 111 and so the colour (115, 157, 145);
  // index 9 gives the same. The largest shade, 185, still keeps each part within 0 to 255.
  const int shade = 37 * (index % 6);
  context.setFillColor(ui::Color::rgb255(60 + shade / 2, 120 + shade / 3, 200 - shade / 2));
  context.fillRect({0, 0, width, height});
  context.setFillColor(ui::Color::rgb255(250, 245, 230));
  context.fillRect({10, 20, width - 20, 50});
  context.drawText(title, ui::Rect{14, 28, width - 28, 40}, ui::Font::boldSystemFont(14), ui::Color::rgb255(40, 40, 40),
                   ui::TextAlignment::Center);
  context.setFillColor(ui::Color::rgb255(250, 210, 80));
  context.beginPath();
  context.addEllipseInRect({width / 2 - 25, 90, 50, 50});
  context.fillPath();
  auto image = context.makeImage();
  if (!image) return {};
  auto bytes = image->pngData();
  return bytes.ok() ? bytes.value() : std::string();
}

}  // namespace

std::shared_ptr<BookCoverRoutes> BookCoverRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<BookCoverRoutes>();
  // Set before the route is added and not changed afterwards, so putCover() reads it without the
  // lock.
  routes->baseURL_ = backend.endpoints().imageBaseURL();
  // The route keeps the covers: a caller that only seeds them lets go.
  backend.images().route("GET", R"(^/bookcovers/(.+)$)", [routes](const HttpCall& call) {
    auto bytes = routes->cover(call.matches[0]);
    if (!bytes) return HttpReply::bytes("<html><body>Not Found</body></html>", "text/html", 404);
    return HttpReply::bytes(std::move(*bytes), "image/png");
  });
  return routes;
}

std::string BookCoverRoutes::putCover(const std::string& name, const std::string& title, int index) {
  // Painted before the lock is taken, so requests for other covers do not wait for the drawing.
  std::string bytes = paintCover(title, index);
  std::lock_guard<std::mutex> guard(mutex_);
  covers_[name] = std::move(bytes);
  return baseURL_ + kPathPrefix + name;
}

std::optional<std::string> BookCoverRoutes::cover(const std::string& name) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = covers_.find(name);
  if (it == covers_.end()) return std::nullopt;
  return it->second;
}

}  // namespace backend
