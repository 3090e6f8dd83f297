/*
 * Looks up the published version, weighs it against the running one and shows an alert when an
 * invitation is due. upVersion sends the lookup, requestFinished passes the reply to
 * jsonDatefenxi, and a resulting invitation goes to showInvitation. The store address is kept in a
 * member between the reply and the button press. updateRequest_ marks the one lookup that counts,
 * and callbacks from other requests are ignored. Two stored days set the pace: one for ordinary
 * invitations, one for large version steps.
 */
#include "english/update/SVKEUpDateVersion.h"

#include <chrono>
#include <vector>

#include "english/session/EnglishHosts.h"
#include "platform/device/Application.h"
#include "platform/net/http/HttpError.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/web/WebAddressPolicy.h"

namespace {

// Reads the leading digits of each dot-separated part, so "2.10.3b" gives 2, 10, 3 and a part
// without leading digits gives 0. A trailing dot adds a final 0, because the loop also runs when
// at equals the size.
std::vector<long> componentsOf(std::string_view version) {
  std::vector<long> parts;
  std::size_t at = 0;
  while (at <= version.size()) {
    const std::size_t dot = std::min(version.find('.', at), version.size());
    long value = 0;
    // The bound on value stops the reading after nine significant digits, so the largest result is
    // 999999999, which fits even a 32-bit long.
    for (std::size_t i = at; i < dot && version[i] >= '0' && version[i] <= '9' && value < 100000000; ++i)
      value = value * 10 + (version[i] - '0');
    parts.push_back(value);
    at = dot + 1;
  }
  return parts;
}

// Accepts exactly eight digits that form a real calendar day; "20240230" passes the digit test but
// fails ok(). Checking the characters first means std::stoi cannot throw here or accept a sign or
// a space.
std::optional<std::chrono::sys_days> dateOf(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const int y = std::stoi(std::string(text.substr(0, 4)));
  const unsigned m = static_cast<unsigned>(std::stoi(std::string(text.substr(4, 2))));
  const unsigned d = static_cast<unsigned>(std::stoi(std::string(text.substr(6, 2))));
  const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!day.ok()) return std::nullopt;
  return std::chrono::sys_days{day};
}

}  // namespace

// The first differing component decides. "2.1" against "2.0.1" gives 1 at the second component,
// and "2.0" against "2" gives 0 because the shorter list is padded with zeros.
int SVKEUpDateVersion::compareVersions(std::string_view a, std::string_view b) {
  const auto x = componentsOf(a), y = componentsOf(b);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

bool SVKEUpDateVersion::isLargeStep(std::string_view remote, std::string_view local) {
  const auto x = componentsOf(remote), y = componentsOf(local);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p == q) continue;
    // Only the first difference counts, and a lower remote number there is never a large step.
    // From "2.1.2", "2.1.5" is large (5 - 2 = 3) and "2.1.4" is not; from "2.9", "3.0" is large at
    // index 0.
    return p > q && (i < 2 || p - q >= 3);
  }
  return false;
}

// Counts real days across month ends: "20240228" to "20240301" is 2, as 2024 has a 29 February.
// The result is negative when `from` is the later day.
std::optional<long> SVKEUpDateVersion::daysBetween(std::string_view from, std::string_view to) {
  const auto a = dateOf(from), b = dateOf(to);
  if (!a || !b) return std::nullopt;
  return static_cast<long>((*b - *a).count());
}

bool SVKEUpDateVersion::forcedUpdates(std::string_view releaseNotes) {
  return releaseNotes.find("数据") != std::string_view::npos;
}

// Only the first entry of "results" is read. An unreadable reply, or a version that is not newer,
// returns before the stored days are touched, so such a check does not delay the next invitation.
std::optional<SVKEUpDateVersion::Invitation> SVKEUpDateVersion::jsonDatefenxi(std::string_view reply,
                                                                              std::string_view localVersion,
                                                                              const std::string& today) {
  auto parsed = rt::parseJson(reply);
  if (!parsed || !parsed->is_object() || rt::intValue(rt::valueForKey(*parsed, "resultCount")) == 0) return std::nullopt;
  const rt::Json& results = rt::valueForKey(*parsed, "results");
  if (!results.is_array() || results.empty() || !results[0].is_object()) return std::nullopt;
  const rt::Json& first = results[0];
  const rt::Json& url = rt::valueForKey(first, "trackViewUrl");
  // Set before the version is compared, so the address follows the latest usable reply even when
  // nobody is invited; a reply without a text address clears it.
  appStoreURL_ = url.is_string() ? url.get<std::string>() : std::string();
  const rt::Json& version = rt::valueForKey(first, "version");
  if (!version.is_string() || compareVersions(version.get<std::string>(), localVersion) <= 0) return std::nullopt;
  const rt::Json& notesValue = rt::valueForKey(first, "releaseNotes");
  const std::string notes = notesValue.is_string() ? notesValue.get<std::string>() : std::string();

  auto& defaults = rt::UserDefaults::standard();
  const rt::Json a = defaults.objectForKey(kLastTimeKey), b = defaults.objectForKey(kLastTimeKeyK);
  const std::string lastA = a.is_string() ? a.get<std::string>() : std::string();
  const std::string lastB = b.is_string() ? b.get<std::string>() : std::string();
  auto storeBoth = [&] {
    defaults.setString(kLastTimeKey, today);
    defaults.setString(kLastTimeKeyK, today);
    (void)defaults.synchronize();
  };
  // A day that cannot be read counts as long ago.
  auto daysSince = [&](const std::string& last) { return daysBetween(last, today).value_or(1L << 20); };

  Invitation invitation{forcedUpdates(notes), notes, appStoreURL_};
  // A forced invitation ignores the pace but still restarts both waits. With no day stored under
  // the first key, the user is invited at once.
  if (invitation.forced || lastA.empty()) {
    storeBoth();
    return invitation;
  }
  // Moves only the first day on. The second keeps its older date, which is what lets a large step
  // through sooner in the next branch.
  if (daysSince(lastA) >= 2) {
    defaults.setString(kLastTimeKey, today);
    (void)defaults.synchronize();
    return invitation;
  }
  // Reached only when the first day is less than two days old. With both days at 1 June, an
  // ordinary invitation on 3 June moves the first alone; on 4 June it is 1 day old and the second
  // 3, so a large step invites again and a small one does not.
  if (isLargeStep(version.get<std::string>(), localVersion) && daysSince(lastB) >= 2) {
    storeBoth();
    return invitation;
  }
  return std::nullopt;
}

void SVKEUpDateVersion::UpDate() { upVersion(); }

void SVKEUpDateVersion::upVersion() {
  stopRequest();
  auto request = net::HttpRequest::requestWithURL(EnglishHosts::current().apiBaseURL + kLookupPath +
                                                  "?id=" + kAppStoreId);
  request->addRequestHeader("User-Agent", kUserAgent);
  request->setDelegate(std::weak_ptr<net::HttpRequestDelegate>(shared_from_this()));
  // Stored before the start, because both callbacks compare their request with this member and
  // would ignore one that is not in it.
  updateRequest_ = request;
  request->startAsynchronous();
}

void SVKEUpDateVersion::stopRequest() {
  if (!updateRequest_) return;
  // The member is emptied and the delegate removed before cancel(), so a callback raised by the
  // cancelling can neither reach this object nor match the current request. The local pointer
  // keeps the request alive until the end.
  auto kept = std::move(updateRequest_);
  kept->setDelegate({});
  kept->cancel();
}

void SVKEUpDateVersion::requestFinished(net::HttpRequest& request) {
  // Drops a callback from a lookup that has since been replaced or stopped.
  if (&request != updateRequest_.get()) return;
  auto kept = std::move(updateRequest_);
  kept->setDelegate({});
  const rt::Json info = rt::Bundle::main().infoDictionary();
  const rt::Json& local = rt::valueForKey(info, "CFBundleShortVersionString");
  const std::string today = rt::DateFormatter("yyyyMMdd").stringFromDate(rt::Date::now());
  if (auto invitation = jsonDatefenxi(kept->responseString(), local.is_string() ? local.get<std::string>() : "", today))
    showInvitation(*invitation);
}

void SVKEUpDateVersion::requestFailed(net::HttpRequest& request) {
  if (&request != updateRequest_.get()) return;
  auto kept = std::move(updateRequest_);
  kept->setDelegate({});
  // Only time-outs are retried. The count carries over from one resend to the next, since
  // upVersion does not reset it, and that ends the chain: with kTimeOutRetries at 3, a first
  // lookup is followed by at most three more.
  if (kept->errorKind() == net::HttpErrorKind::TimedOut && timeOuts_ < kTimeOutRetries) {
    ++timeOuts_;
    upVersion();
  }
}

void SVKEUpDateVersion::showInvitation(const Invitation& invitation) {
  // The order matters: alertViewClickedButtonAtIndex takes index 0 as the update button, so that
  // one must stay first. A forced invitation has no second button.
  std::vector<std::string> buttons = {kUpdateButton};
  if (!invitation.forced) buttons.push_back(kLaterButton);
  ui::AlertView::create(kTitle, invitation.releaseNotes, shared_from_this(), "", buttons)->show();
}

void SVKEUpDateVersion::alertViewClickedButtonAtIndex(ui::AlertView&, long buttonIndex) {
  if (buttonIndex != 0) return;
  // The store's page comes from the lookup's reply: a web address or nothing.
  if (!ui::WebAddressPolicy::isWebAddress(appStoreURL_)) {
    rt::Log::error("English update: the store page is no web address, not opened");
    return;
  }
  device::Application::shared().openURL(appStoreURL_);
}
