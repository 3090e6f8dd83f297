// kelpa_image_gen: draws the client's images from the image table.
//
//   kelpa_image_gen draw <table> <palette> <out-dir> <stamp>
//       draws every row at scale 1 ("name.png") and 2 ("name@2x.png") into
//       out-dir, removes images there that no row draws, then touches stamp.
//   kelpa_image_gen check <table> <stamp> <source-dir>...
//       fails, naming file, line and name, on every image name the code passes
//       to an image-loading call that the table lacks; touches stamp otherwise.
//
// Exit 0 on success, 1 with the errors on standard error.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tools/images/ImageFonts.h"
#include "tools/images/ImageNameScanner.h"
#include "tools/images/ImagePainter.h"
#include "tools/images/ImagePalette.h"
#include "tools/images/ImageTable.h"
#include "tools/images/ImageWriter.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return true;
}

int report(const std::string& what, const std::vector<std::string>& errors) {
  for (const auto& error : errors) std::cerr << what << ": " << error << "\n";
  return errors.empty() ? 0 : 1;
}

bool touch(const fs::path& stamp) {
  std::ofstream out(stamp, std::ios::trunc);
  return static_cast<bool>(out << "ok\n");
}

int loadTable(const fs::path& path, images::ImageTable& table) {
  std::string text;
  if (!readFile(path, text)) return report(path.string(), {"cannot be read"});
  return report(path.string(), table.parse(text));
}

int draw(const fs::path& tablePath, const fs::path& palettePath, const fs::path& outDir, const fs::path& stamp) {
  const auto started = std::chrono::steady_clock::now();
  images::ImageTable table;
  images::ImagePalette palette;
  if (int rc = loadTable(tablePath, table)) return rc;
  std::string text;
  if (!readFile(palettePath, text)) return report(palettePath.string(), {"cannot be read"});
  if (int rc = report(palettePath.string(), palette.parse(text))) return rc;
  images::ImageFonts fonts;
  if (int rc = report("fonts", fonts.load())) return rc;
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) return report(outDir.string(), {ec.message()});

  // Rows are drawn by a few threads, each taking the next row; Cairo surfaces
  // and font faces may be used from several threads.
  const auto& rows = table.rows();
  std::atomic<size_t> next{0};
  std::mutex errorsMutex;  // guards errors and written
  std::vector<std::string> errors;
  std::set<std::string> written;
  auto worker = [&] {
    images::ImagePainter painter(table, palette, fonts);
    for (size_t i = next++; i < rows.size(); i = next++) {
      const auto& row = rows[i];
      for (int scale : {1, 2}) {
        std::string error;
        images::Surface surface = painter.paint(row, scale, error);
        const std::string file = row.base() + (scale == 2 ? "@2x." : ".") + row.extension();
        if (surface) {
          error = images::ImageWriter::write(surface.get(), (outDir / file).string(), row.extension());
          if (!error.empty()) error = "line " + std::to_string(row.line) + " (" + row.name + "): " + error;
        }
        std::lock_guard lock(errorsMutex);
        if (!error.empty()) errors.push_back(error);
        written.insert(file);
      }
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
  for (auto& thread : pool) thread.join();
  if (int rc = report(tablePath.string(), errors)) return rc;

  // An image no row draws any more is not left behind.
  for (const auto& entry : fs::directory_iterator(outDir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !written.count(name) && (name.ends_with(".png") || name.ends_with(".jpg") || name.ends_with(".gif"))) {
      fs::remove(entry.path(), ec);
    }
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::cout << "kelpa_image_gen: " << rows.size() << " images (" << written.size() << " files) in "
            << elapsed.count() << " ms\n";
  return touch(stamp) ? 0 : report(stamp.string(), {"cannot be written"});
}

int check(const fs::path& tablePath, const fs::path& stamp, const std::vector<fs::path>& folders) {
  images::ImageTable table;
  if (int rc = loadTable(tablePath, table)) return rc;
  std::vector<std::string> errors;
  for (const auto& found : images::ImageNameScanner::scanFolders(folders)) {
    if (!table.find(found.name)) {
      errors.push_back(found.file + ":" + std::to_string(found.line) + ": image \"" + found.name +
                       "\" has no row in the image table");
    }
  }
  if (int rc = report(tablePath.string(), errors)) return rc;
  return touch(stamp) ? 0 : report(stamp.string(), {"cannot be written"});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "draw") return draw(args[1], args[2], args[3], args[4]);
  if (args.size() >= 4 && args[0] == "check") {
    return check(args[1], args[2], std::vector<fs::path>(args.begin() + 3, args.end()));
  }
  std::cerr << "usage: kelpa_image_gen draw <table> <palette> <out-dir> <stamp>\n"
               "       kelpa_image_gen check <table> <stamp> <source-dir>...\n";
  return 2;
}
