/*
 * Turns page calls into closures that run on the engine's thread, where the WebKit objects of the
 * Core are touched, and carries the engine's signals and frames back to the view on the main
 * queue. Messages to the view go through a weak pointer, so a view that is gone simply misses
 * them. Two results skip the queues: the latest frame, swapped under frameMutex, and the back and
 * forward flags, which are atomics. Core::open has to make the view before posted work has any
 * effect. Core::close lets the view go, while the backend's own hold keeps the Core alive until
 * releaseBackend has destroyed the exportable.
 */
#include "platform/ui/web/engine/WpePage.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/engine/WpeModuleEngine.h"

namespace ui {
namespace {

// How long a script evaluation that the caller waits for may take.
constexpr auto kScriptWait = std::chrono::seconds(5);

// The page tells where its focus goes: true when into an element that takes typing.
constexpr const char* kFocusHandler = "kelpaFocus";
// The handler name is spelled out in the script too, so it must change together with
// kFocusHandler. The listeners sit in the capture phase, so a page that stops these events on
// their way up still gets reported. A text input reports true and a checkbox false; moving between
// two text fields reports false and then true.
constexpr const char* kFocusScript =
    "(function(){function editable(e){if(!e)return false;if(e.isContentEditable)return true;var t=e.tagName;"
    "return t==='TEXTAREA'||t==='SELECT'||(t==='INPUT'&&!/^(button|submit|reset|checkbox|radio|image|file|"
    "hidden|range|color)$/i.test(e.type));}"
    "function tell(v){try{window.webkit.messageHandlers.kelpaFocus.postMessage(v);}catch(x){}}"
    "document.addEventListener('focusin',function(ev){tell(editable(ev.target));},true);"
    "document.addEventListener('focusout',function(){tell(false);},true);})();";

// Milliseconds of the steady clock cut to 32 bits, so the value wraps about every 49.7 days; it
// serves for the distance between events, not as a time of day.
uint32_t wpeEventTime() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WebViewNavigationType navigationTypeOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return WebViewNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return WebViewNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return WebViewNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return WebViewNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return WebViewNavigationType::FormResubmitted;
    // Takes the engine's own "other" type and any value not named above, so the client is still
    // asked about such a navigation.
    default:
      return WebViewNavigationType::Other;
  }
}

// The web view's error for an engine's load failure: network failures in the
// URL loading domain (a cancelled load is -999, no connection -1004), the
// engine's refusals in its own.
rt::Status statusOfLoadError(const GError* error) {
  // A null error, or one without text, still yields a usable status: each domain test below checks
  // the pointer first, so null ends at -1004 with this message.
  const std::string message = error && error->message ? error->message : "the page did not load";
  if (error && error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      // Keeps a code of its own, so that the client can tell a load that was stopped from one that
      // failed.
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        return rt::Status::Error(WebView::kErrorDomain, WebView::kCancelledErrorCode, message);
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        return rt::Status::Error(WebView::kErrorDomain, -1002, message);
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        return rt::Status::Error(WebView::kErrorDomain, -1100, message);
      default:
        return rt::Status::Error(WebView::kErrorDomain, -1004, message);
    }
  }
  // A refusal keeps the engine's own code, unlike the cases around it, which map to fixed URL
  // loading codes.
  if (error && error->domain == WEBKIT_POLICY_ERROR) return rt::Status::Error("WebKitErrorDomain", error->code, message);
  // The network stack's own errors: the host not found, a time-out, TLS, else no connection.
  if (error && error->domain == G_RESOLVER_ERROR) return rt::Status::Error(WebView::kErrorDomain, -1003, message);
  if (error && error->domain == G_TLS_ERROR) return rt::Status::Error(WebView::kErrorDomain, -1200, message);
  // Of the G_IO_ERROR codes only the time-out is picked out; a refused connection, for one, falls
  // through to -1004 below.
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
    return rt::Status::Error(WebView::kErrorDomain, -1001, message);
  return rt::Status::Error(WebView::kErrorDomain, -1004, message);
}

// Runs `work` with the client on the main queue, if the client is still there.
void tellClient(const std::weak_ptr<WebPageClient>& client, std::function<void(WebPageClient&)> work) {
  // The weak pointer is locked on the main queue, not here: a queued message does not prolong the
  // client's life, and the strong reference lasts just for the call.
  rt::mainQueue()->async([client, work = std::move(work)] {
    if (auto alive = client.lock()) work(*alive);
  });
}

// The engine has no address to give before the first load, which is reported as an empty string.
std::string currentURI(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

// --- Engine-thread callbacks; `data` is the page's Core ------------------------------

void onShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
  // Runs for each frame the web process exports. The pixels are copied out because the buffer goes
  // back to be drawn into again once it is released below.
  auto& core = *static_cast<WpePage::Core*>(data);
  wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
  const int width = wl_shm_buffer_get_width(shm);
  const int height = wl_shm_buffer_get_height(shm);
  const int stride = wl_shm_buffer_get_stride(shm);
  // The top byte of an XRGB pixel carries no meaning, so it is forced to full alpha: 0x00336699
  // becomes 0xff336699. The other format keeps its alpha as it comes.
  const bool opaque = wl_shm_buffer_get_format(shm) == WL_SHM_FORMAT_XRGB8888;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Brackets the reads, so that a client shrinking its memory pool meanwhile does not bring this
  // process down with a bus error.
  wl_shm_buffer_begin_access(shm);
  const auto* bytes = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
  for (int y = 0; y < height; ++y) {
    // Source rows start `stride` bytes apart, which may be more than width * 4, while the copy is
    // packed. With width 100 and stride 448, row 2 is read from byte 896 and written from pixel
    // 200.
    const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * stride);
    auto* out = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) out[x] = opaque ? (row[x] | 0xff000000u) : row[x];
  }
  wl_shm_buffer_end_access(shm);
  // Release returns the buffer; frame complete lets the engine produce the next frame. Without the
  // second call the page would stop drawing after this one.
  wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(core.exportable, buffer);
  wpe_view_backend_exportable_fdo_dispatch_frame_complete(core.exportable);
  auto image = Image::fromArgb32(width, height, std::move(pixels), core.scale);
  {
    // The lock covers just the pointer swap; the copying is already done, so frame() on another
    // thread hardly waits.
    std::lock_guard lock(core.frameMutex);
    core.frame = std::move(image);
  }
  // Posted after the swap, so a client that calls frame() in answer gets this picture or a newer
  // one.
  tellClient(core.client, [](WebPageClient& client) { client.pageDidDrawFrame(); });
}

gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  auto& core = *static_cast<WpePage::Core*>(data);
  // FALSE leaves the decision about a response to the engine's default handling; the client is
  // asked about navigations alone.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  URLRequest asked = URLRequest::requestWithURL(webkit_uri_request_get_uri(request));
  // Without a method from the engine, the request keeps the one that requestWithURL gave it.
  if (const char* method = webkit_uri_request_get_http_method(request)) asked.httpMethod = method;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // One view per page: a new window's page opens in this view, asked as any load.
    webkit_policy_decision_ignore(decision);
    webkit_web_view_load_uri(view, asked.url.c_str());
    return TRUE;
  }
  // Read here, on the engine's thread, because `action` belongs to the decision; the main queue
  // gets plain copies.
  const WebViewNavigationType navigation = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
  // The client answers on the main queue; the decision waits for it.
  g_object_ref(decision);
  // Held by the closure, so the engine object is still there to post the answer to, even if the
  // page has gone by then.
  auto engine = WpeModuleEngine::shared();
  std::weak_ptr<WebPageClient> client = core.client;
  rt::mainQueue()->async([engine, client, asked, navigation, decision] {
    // Stays false when the client is gone, so a navigation that nobody can answer for is refused.
    bool allowed = false;
    if (auto alive = client.lock()) allowed = alive->pageShouldStartLoad(asked, navigation);
    // Dropped when the engine stopped meanwhile, along with the page.
    engine->post([decision, allowed] {
      // Either answer has to be given on the engine's thread; the reference taken above is
      // returned right after it.
      if (allowed) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      g_object_unref(decision);
    });
  });
  // TRUE says that the decision is being handled, though it is still open: the load stays on hold
  // until the posted answer uses or ignores it.
  return TRUE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& core = *static_cast<WpePage::Core*>(data);
  if (event == WEBKIT_LOAD_STARTED) {
    // A new load starts with a clean slate, otherwise an earlier failure would swallow its finish.
    core.failed = false;
    tellClient(core.client, [url = currentURI(view)](WebPageClient& client) { client.pageDidStartLoad(url); });
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // Refreshed before the failure test, so a failed load updates the flags as well, and before
    // the message is posted, so the client reads the new values in pageDidFinishLoad. Between
    // loads the flags keep their last values.
    core.canGoBack = webkit_web_view_can_go_back(view);
    core.canGoForward = webkit_web_view_can_go_forward(view);
    // The engine reports a finish after a failure too; the client has already been told of the
    // failure and must not hear both.
    if (core.failed) return;
    tellClient(core.client, [url = currentURI(view)](WebPageClient& client) { client.pageDidFinishLoad(url); });
  }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto& core = *static_cast<WpePage::Core*>(data);
  // Set before the finish event of the same load arrives, which onLoadChanged then keeps from the
  // client.
  core.failed = true;
  tellClient(core.client, [status = statusOfLoadError(error)](WebPageClient& client) { client.pageDidFailLoad(status); });
  return TRUE;  // no error page: the view keeps what it showed
}

void onFocusMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  auto& core = *static_cast<WpePage::Core*>(data);
  // Converted by JavaScript's own rules of truth, so a message of another type still gives a plain
  // yes or no.
  const bool editable = jsc_value_to_boolean(webkit_javascript_result_get_js_value(message));
  tellClient(core.client, [editable](WebPageClient& client) { client.pageDidFocusEditable(editable); });
}

// The holder of a Core that the engine's view backend keeps until it is destroyed.
void releaseBackend(gpointer data) {
  // The order matters: the exportable has the raw Core pointer as its client data, so it is
  // destroyed while the holder still keeps the Core. Deleting the holder may then free the Core,
  // if the page has already gone.
  auto* holder = static_cast<std::shared_ptr<WpePage::Core>*>(data);
  wpe_view_backend_exportable_fdo_destroy((*holder)->exportable);
  (*holder)->exportable = nullptr;
  delete holder;
}

// Runs on the engine's thread, and `done` is called there as well. It gets nullopt when there is
// no view or the script fails, an empty string for undefined or null, and otherwise the value as
// text: `1 + 2` gives "3", `null` gives "", and a script that throws gives nullopt. Without a view
// `done` runs before this call returns.
void runScript(WpePage::Core& core, const std::string& script,
               std::function<void(const std::optional<std::string>&)> done) {
  if (!core.view) {
    done(std::nullopt);
    return;
  }
  using Done = std::function<void(const std::optional<std::string>&)>;
  // Owned by the call until its callback runs.
  auto* pending = new Done(std::move(done));
  webkit_web_view_run_javascript(
      core.view, script.c_str(), nullptr,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        // Takes the heap copy back, so it is freed on each way out of the callback.
        std::unique_ptr<Done> finish(static_cast<Done*>(data));
        GError* error = nullptr;
        // Uses the view passed to the callback and not the Core's, since close() may have cleared
        // that one while the script ran.
        WebKitJavascriptResult* value = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
        if (!value) {
          g_clear_error(&error);
          (*finish)(std::nullopt);
          return;
        }
        JSCValue* js = webkit_javascript_result_get_js_value(value);
        std::string text;
        if (!jsc_value_is_undefined(js) && !jsc_value_is_null(js)) {
          char* chars = jsc_value_to_string(js);
          text = chars ? chars : "";
          g_free(chars);
        }
        webkit_javascript_result_unref(value);
        (*finish)(text);
      },
      pending);
}

// One keystroke: a press and a release with the same time stamp, no hardware key code and no
// modifiers. Without the release the engine would take the key as still held.
void dispatchKey(wpe_view_backend* backend, uint32_t keysym) {
  wpe_input_keyboard_event event{wpeEventTime(), keysym, 0, true, 0};
  wpe_view_backend_dispatch_keyboard_event(backend, &event);
  event.pressed = false;
  wpe_view_backend_dispatch_keyboard_event(backend, &event);
}

// The code points of UTF-8 text (invalid bytes are skipped).
std::vector<uint32_t> codePointsOf(const std::string& text) {
  std::vector<uint32_t> points;
  const char* at = text.c_str();
  const char* end = at + text.size();
  while (at < end) {
    // Gives -1 for a malformed sequence and -2 for one cut off by the end of the text. Stepping a
    // single byte in either case finds the next valid character again, so the bytes 'a', 0xff, 'b'
    // yield a and b.
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      ++at;
      continue;
    }
    points.push_back(c);
    at = g_utf8_next_char(at);
  }
  return points;
}

}  // namespace

// --- Core ----------------------------------------------------------------------------

void WpePage::Core::open(const std::shared_ptr<Core>& self, WebKitWebContext* context) {
  // Static because the exportable refers to the table for as long as it lives; one table serves
  // all pages. Just the shared-memory slot is filled, so frames arrive through onShmBuffer.
  static const wpe_view_backend_exportable_fdo_client kClient = {nullptr, nullptr, onShmBuffer, nullptr, nullptr};
  // Leaves `view` null, which makes the work that withView posts later do nothing.
  if (!context) return;
  // Fractions are cut off and the result is at least 1, so a view that has not been laid out yet
  // (0 by 0) still gets a valid backend.
  const auto width = static_cast<uint32_t>(std::max(1.0, size.width));
  const auto height = static_cast<uint32_t>(std::max(1.0, size.height));
  exportable = wpe_view_backend_exportable_fdo_create(&kClient, this, width, height);
  wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable);
  // The backend keeps this core (and so the exportable's client data) until
  // the engine destroys it, which may be after the view is let go.
  auto* holder = new std::shared_ptr<Core>(self);
  WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(backend, releaseBackend, holder);
  content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, kFocusHandler);
  g_signal_connect(content, (std::string("script-message-received::") + kFocusHandler).c_str(),
                   G_CALLBACK(onFocusMessage), this);
  // Injected before the page's own scripts run, so no early focus change is missed. It goes into
  // the top frame alone: fields inside an embedded frame are not reported.
  WebKitUserScript* focusScript = webkit_user_script_new(kFocusScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, focusScript);
  // The content manager holds its own reference to the script.
  webkit_user_script_unref(focusScript);
  // Passed at construction because these properties cannot be set on a finished view.
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", context,
                                      "user-content-manager", content, nullptr));
  // The size above is in points and the frames are in device pixels: 320 by 480 at scale 2 is
  // exported as 640 by 960.
  wpe_view_backend_dispatch_set_device_scale_factor(backend, static_cast<float>(scale));
  // Nothing here stands for a real window, so the backend has to claim these states: a hidden page
  // is not drawn, and one without focus does not handle typing as a focused one does.
  wpe_view_backend_add_activity_state(
      backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window);
  // Going back loads the page anew instead of reviving a copy kept in memory.
  webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(view), FALSE);
  // The handlers get the bare Core pointer and hold no reference; close() disconnects them before
  // it lets the view go.
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
}

// A second call finds no view and returns, so closing from the page and from the engine can
// overlap.
void WpePage::Core::close(bool endProcess) {
  if (!view) return;
  // Comes first, so that ending the process or dropping the view raises no more signals into this
  // Core.
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(content, this);
  if (endProcess) webkit_web_view_terminate_web_process(view);
  // Clearing the pointer turns work that is still queued into no-ops. The exportable is left alone
  // here; releaseBackend destroys it when the engine drops the backend.
  g_clear_object(&view);
  g_clear_object(&content);
}

// --- WpePage -------------------------------------------------------------------------

WpePage::WpePage(std::shared_ptr<WpeModuleEngine> engine, std::shared_ptr<Core> core)
    : engine_(std::move(engine)), core_(std::move(core)) {}

// Work posted earlier still runs before the close, as the engine keeps the order. The closure
// holds the Core, which therefore outlives this object.
WpePage::~WpePage() {
  // The client (the view) is going; its weak pointer in the core expires by itself.
  engine_->post([core = core_] { core->close(false); });
}

// The view is tested when the work runs, not when it is posted, because a close may be queued in
// between.
void WpePage::withView(std::function<void(Core& core)> work) {
  engine_->post([core = core_, work = std::move(work)] {
    if (core->view) work(*core);
  });
}

void WpePage::load(const URLRequest& request) {
  withView([request](Core& core) {
    WebKitURIRequest* uri = webkit_uri_request_new(request.url.c_str());
    // The engine gives no header list for an address that is not HTTP, and the fields are then
    // left out.
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uri)) {
      for (const auto& [field, value] : request.headers) soup_message_headers_replace(headers, field.c_str(), value.c_str());
    }
    webkit_web_view_load_request(core.view, uri);
    g_object_unref(uri);
  });
}

void WpePage::loadHTML(const std::string& html, const std::string& baseURL) {
  withView([html, baseURL](Core& core) {
    // With a null base the document counts as about:blank, so relative links in it lead nowhere.
    webkit_web_view_load_html(core.view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
  });
}

void WpePage::reload() {
  withView([](Core& core) { webkit_web_view_reload(core.view); });
}

// A load in progress ends through onLoadFailed with the cancelled code, so the client hears of it
// as a failure and not as a finish.
void WpePage::stop() {
  withView([](Core& core) { webkit_web_view_stop_loading(core.view); });
}

void WpePage::goBack() {
  withView([](Core& core) { webkit_web_view_go_back(core.view); });
}

void WpePage::goForward() {
  withView([](Core& core) { webkit_web_view_go_forward(core.view); });
}

// Blocks the caller until the script answers or kScriptWait runs out. It must not be called on the
// engine's thread, which would then be waiting for work that only it can run. The result is
// nullopt for a time-out, a missing view or a failed script alike.
std::optional<std::string> WpePage::evaluateScript(const std::string& script) {
  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;                 // guarded by mutex
    std::optional<std::string> value;  // guarded by mutex
  };
  // Shared with the closure, because a script that answers after the time-out still writes here
  // when the caller has long returned.
  auto answer = std::make_shared<Answer>();
  engine_->post([core = core_, script, answer] {
    runScript(*core, script, [answer](const std::optional<std::string>& value) {
      std::lock_guard lock(answer->mutex);
      answer->value = value;
      answer->done = true;
      answer->ready.notify_all();
    });
  });
  std::unique_lock lock(answer->mutex);
  // The predicate covers an answer that came before the wait began, as well as wake-ups without
  // cause.
  if (!answer->ready.wait_for(lock, kScriptWait, [&] { return answer->done; })) return std::nullopt;
  return answer->value;
}

// The script ends on the engine's thread, and `done` is passed on to the main queue from there;
// nothing blocks. A page without a view still answers, with nullopt.
void WpePage::evaluateScript(const std::string& script, ScriptCompletion done) {
  engine_->post([core = core_, script, done = std::move(done)] {
    runScript(*core, script, [done](const std::optional<std::string>& value) {
      rt::mainQueue()->async([done, value] { done(value); });
    });
  });
}

// Clamps as open() does. The new size shows once the engine has drawn again; until then frame()
// returns the picture in the old size.
void WpePage::resize(Size size) {
  withView([size](Core& core) {
    core.size = size;
    wpe_view_backend_dispatch_set_size(wpe_view_backend_exportable_fdo_get_view_backend(core.exportable),
                                       static_cast<uint32_t>(std::max(1.0, size.width)),
                                       static_cast<uint32_t>(std::max(1.0, size.height)));
  });
}

// A tap is a mouse click at one spot. At scale 2 the point (100, 50) is sent as (200, 100).
void WpePage::tap(Point point) {
  withView([point](Core& core) {
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(core.exportable);
    // The engine takes pointer positions in device pixels.
    const int x = static_cast<int>(point.x * core.scale);
    const int y = static_cast<int>(point.y * core.scale);
    const uint32_t time = wpeEventTime();
    // Moves the pointer there first, so the engine knows which element lies under it before the
    // button goes down.
    wpe_input_pointer_event motion{wpe_input_pointer_event_type_motion, time, x, y, 0, 0, 0};
    wpe_view_backend_dispatch_pointer_event(backend, &motion);
    // Button 1 in state 1 is the press, with the modifier marking it as held; the release below
    // has state 0 and no modifier.
    wpe_input_pointer_event press{wpe_input_pointer_event_type_button, time, x, y, 1, 1,
                                  wpe_input_pointer_modifier_button1};
    wpe_view_backend_dispatch_pointer_event(backend, &press);
    wpe_input_pointer_event release{wpe_input_pointer_event_type_button, time, x, y, 1, 0, 0};
    wpe_view_backend_dispatch_pointer_event(backend, &release);
  });
}

// The point goes to the script unscaled, unlike in tap(), because elementFromPoint counts in CSS
// pixels. An element qualifies by overflowing along an axis that the drag moves in, so a purely
// vertical drag passes over a strip that scrolls just sideways.
void WpePage::scroll(Point point, Point delta) {
  if (delta.x == 0 && delta.y == 0) return;
  // The innermost element under the finger that scrolls, else the document,
  // moves by the drag. (Wheel events from a backend without a pointer device
  // are not taken reliably by this engine.)
  const std::string script = fmt::format(
      "(function(x,y,dx,dy){{var e=document.elementFromPoint(x,y);"
      "while(e&&e!==document.body&&e!==document.documentElement){{var s=getComputedStyle(e);"
      "if((/(auto|scroll)/.test(s.overflowY)&&e.scrollHeight>e.clientHeight&&dy)||"
      "(/(auto|scroll)/.test(s.overflowX)&&e.scrollWidth>e.clientWidth&&dx)){{e.scrollBy(dx,dy);return;}}"
      "e=e.parentElement;}}window.scrollBy(dx,dy);}})({},{},{},{})",
      point.x, point.y, delta.x, delta.y);
  // Nobody waits for the outcome, so on a page that is not open the scroll is simply lost.
  engine_->post([core = core_, script] { runScript(*core, script, [](const std::optional<std::string>&) {}); });
}

// The text is decoded on the caller's thread and sent as one keystroke per code point. A line feed
// has to be mapped by hand to the Return key: "a", "é" and a line feed make three keystrokes, the
// last one Return.
void WpePage::typeText(const std::string& text) {
  withView([points = codePointsOf(text)](Core& core) {
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(core.exportable);
    for (uint32_t c : points) dispatchKey(backend, c == '\n' ? WPE_KEY_Return : wpe_unicode_to_key_code(c));
  });
}

void WpePage::pressBackspace() {
  withView([](Core& core) {
    dispatchKey(wpe_view_backend_exportable_fdo_get_view_backend(core.exportable), WPE_KEY_BackSpace);
  });
}

void WpePage::pressReturn() {
  withView([](Core& core) {
    dispatchKey(wpe_view_backend_exportable_fdo_get_view_backend(core.exportable), WPE_KEY_Return);
  });
}

// Hands out a shared reference, so the caller's picture stays intact when a newer frame replaces
// it; null until the first frame has come.
std::shared_ptr<const Image> WpePage::frame() const {
  std::lock_guard lock(core_->frameMutex);
  return core_->frame;
}

}  // namespace ui
