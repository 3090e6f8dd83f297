/*
 * Writes the result of a finished crawl as a page and a plain list of class names. writeAtlas()
 * goes through the crawler's screens in index order and hands each flaw and action to writeRow();
 * the index is also the anchor that the contents list and the "screen" links point to. Texts taken
 * from the client are escaped before they go into the markup.
 */
#include "tools/crawler/Atlas.h"

#include <fstream>
#include <set>

#include <fmt/format.h>

#include "foundation/helpers/NSStringExtension.h"

namespace crawl {

namespace {

std::string escaped(const std::string& text) { return NSStringExtension::escapeHTML(text); }

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1em;background:#f4f5f7}"
    "section{background:#fff;margin:1em 0;padding:1em;border-radius:6px;display:flex;gap:1.5em}"
    "section img{width:320px;border:1px solid #ccc;flex:none}"
    "table{border-collapse:collapse;font-size:13px}td,th{border-bottom:1px solid #eee;padding:3px 6px;"
    "text-align:left;vertical-align:top}.fault{background:#fdd}.passed{background:#ffd}.route{color:#555}";

void writeRow(std::ofstream& out, const ActionRecord& action) {
  // A record may have both a fault and a passed entry; the fault decides the row's colour, while
  // the verdict below names both, fault first.
  const char* kind = !action.fault.empty() ? " class=\"fault\"" : !action.passed.empty() ? " class=\"passed\"" : "";
  std::string effect = escaped(action.effect);
  // A negative index means that no recorded screen was opened, so there is nothing to link to.
  if (action.opened >= 0) effect += fmt::format(" (<a href=\"#s{}\">screen {}</a>)", action.opened, action.opened);
  if (!action.picture.empty()) effect += fmt::format(" (<a href=\"{}\">picture</a>)", escaped(action.picture));
  std::string verdict;
  if (!action.fault.empty()) verdict = "FAULT: " + escaped(action.fault);
  if (!action.passed.empty()) verdict += (verdict.empty() ? "" : "<br>") + ("table: " + escaped(action.passed));
  out << fmt::format("<tr{}><td>{}</td><td>{}</td><td>{}</td></tr>\n", kind, escaped(action.label), effect, verdict);
}

rt::Status writeScreenClasses(const std::filesystem::path& path, const Crawler& crawler) {
  // The set both sorts the names and drops repeats, as one controller class can be shown with many
  // screens.
  std::set<std::string> classes;
  for (const auto& screen : crawler.screens()) {
    classes.insert(screen.className);
    classes.insert(screen.shownWith.begin(), screen.shownWith.end());
  }
  // Adds the classes that only appeared in passing and so may belong to no screen's record.
  classes.insert(crawler.appearedClasses().begin(), crawler.appearedClasses().end());
  std::ofstream out(path);
  for (const auto& name : classes) out << name << '\n';
  // Closing flushes what is still buffered, so a full disk shows up in the test after it and not
  // only in the destructor, where it would be lost.
  out.close();
  if (!out) return rt::Status::Error("crawler", 3, "cannot write " + path.string());
  return rt::Status::OK();
}

}  // namespace

rt::Result<std::string> writeAtlas(const std::filesystem::path& folder, const AtlasSummary& summary,
                                   const Crawler& crawler, const KnownGaps& gaps) {
  const auto path = folder / "atlas.html";
  std::ofstream out(path);
  // Opening the stream does not create the folder, so a missing one is reported here.
  if (!out) return rt::Status::Error("crawler", 3, "cannot write " + path.string());
  out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
      << escaped("Atlas: " + summary.role) << "</title><style>" << kStyle << "</style></head><body>\n";
  out << fmt::format("<h1>Atlas of the client signed in as {}</h1>\n", escaped(summary.role));
  out << fmt::format("<p>{} screens, {} actions, {} faults.{}</p>\n", crawler.screens().size(),
                     crawler.actionCount(), crawler.faultCount(),
                     summary.stoppedEarly.empty() ? "" : " The crawl stopped early: " + escaped(summary.stoppedEarly) + ".");
  // Numbering starts at 0 to match the screen indexes used in the headings and links.
  out << "<ol start=\"0\">\n";
  for (std::size_t i = 0; i < crawler.screens().size(); ++i)
    out << fmt::format("<li><a href=\"#s{}\">{}</a></li>\n", i, escaped(crawler.screens()[i].name));
  out << "</ol>\n";
  for (std::size_t i = 0; i < crawler.screens().size(); ++i) {
    const auto& screen = crawler.screens()[i];
    std::string route;
    // Each step is escaped on its own and the arrow goes only between steps, giving for example:
    // tab "A" → row.
    for (const auto& step : screen.route) route += (route.empty() ? "" : " → ") + escaped(step);
    out << fmt::format("<section id=\"s{}\"><img src=\"{}\" alt=\"{}\"><div><h2>{}. {}</h2>\n", i,
                       escaped(screen.picture), escaped(screen.name), i, escaped(screen.name));
    out << fmt::format("<p class=\"route\">Route: {}</p>\n", route);
    out << "<table><tr><th>action</th><th>what it did</th><th>verdict</th></tr>\n";
    for (const auto& flaw : screen.flaws) writeRow(out, flaw);
    for (const auto& action : screen.actions) writeRow(out, action);
    out << "</table></div></section>\n";
  }
  out << "<h2>Table entries</h2><table><tr><th>screen</th><th>control</th><th>reason</th><th>met</th></tr>\n";
  // Lists the whole table, so entries that were not met show up as well.
  for (const auto& entry : gaps.entries()) {
    out << fmt::format("<tr><td>{}</td><td>{}</td><td>({}) {}</td><td>{}</td></tr>\n", escaped(entry.screen),
                       escaped(entry.control), entry.reason, escaped(entry.why), entry.met ? "yes" : "no");
  }
  out << "</table></body></html>\n";
  out.close();
  if (!out) return rt::Status::Error("crawler", 3, "cannot write " + path.string());
  // The page is complete by now; if only the class list fails, the caller gets that failure and
  // atlas.html stays in the folder.
  if (auto listed = writeScreenClasses(folder / "screens.txt", crawler); !listed.ok()) return listed;
  return path.string();
}

}  // namespace crawl
