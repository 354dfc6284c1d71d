// The browser view: a WebKitWebView in a GTK window, with a custom-scheme
// file handler, script-message channels answered asynchronously, scripts
// injected at document start and new-window requests handed to the embedder.
#include "view.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// One answer being built for a custom-scheme request. It lives on the stack of on_scheme_request,
// and a serve handler that sets nothing leaves the defaults: status 404, plain text, no body.
struct dovrel_engine_response {
    int status = 404;
    std::string content_type = "text/plain";
    GBytes *body = nullptr;  // owned
    ~dovrel_engine_response() {
        // Drops only this struct's reference. The input stream made from the same bytes holds its
        // own, so the data outlives this object until the stream is done with it.
        if (body) g_bytes_unref(body);
    }
};

// A pending answer to one page message, allocated in on_script_message and deleted by
// finish_reply_on_main. It holds a reference on both WebKit objects, because the answer may come
// long after the signal handler has returned.
struct dovrel_engine_reply {
    WebKitScriptMessageReply *reply;
    JSCContext *context;
    std::string json;
    std::string error;
    bool failed = false;
};

namespace {

// Set by dovrel_engine_view_create, before a view or channel exists that could produce a reply.
std::thread::id g_main_thread;

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

// The single place where a reply ends: it answers the page, releases both references and deletes
// the object. That is why a second send or fail on the same reply would touch freed memory.
void finish_reply_on_main(void *data) {
    std::unique_ptr<dovrel_engine_reply> r(static_cast<dovrel_engine_reply *>(data));
    // A failure rejects the page's promise with the message; a success resolves it.
    if (r->failed) {
        webkit_script_message_reply_return_error_message(r->reply, r->error.c_str());
    } else {
        // The JSON goes back as a JavaScript string, not as a parsed value: sending {"a":1} gives
        // the page that text, which it must parse itself.
        JSCValue *value = jsc_value_new_string(r->context, r->json.c_str());
        webkit_script_message_reply_return_value(r->reply, value);
        g_object_unref(value);
    }
    webkit_script_message_reply_unref(r->reply);
    g_object_unref(r->context);
}

// Takes ownership of the reply. WebKit objects may only be touched on the main thread, so another
// thread hands the reply to the work queue, while the main thread answers at once, before the
// caller's send or fail returns.
void finish_reply(dovrel_engine_reply *reply) {
    if (on_main_thread()) {
        finish_reply_on_main(reply);
    } else {
        dovrel_engine_post_task(finish_reply_on_main, reply);
    }
}

gboolean on_script_message(WebKitUserContentManager *, JSCValue *value,
                           WebKitScriptMessageReply *reply, gpointer data) {
    auto *channel = static_cast<dovrel_engine_view::Channel *>(data);
    // The references are taken here because WebKit lends the reply and the value only for the
    // duration of the signal.
    auto *r = new dovrel_engine_reply{webkit_script_message_reply_ref(reply),
                                      JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))),
                                      {}, {}, false};
    // Anything but a string is turned down before the handler sees it. This runs on the main
    // thread, so the fail call has already deleted r when it returns.
    if (!jsc_value_is_string(value)) {
        dovrel_engine_reply_fail(r, "messages must be JSON text");
        return TRUE;
    }
    char *text = jsc_value_to_string(value);
    std::string origin = dovrel_engine_internal::page_origin(channel->view->web_view);
    // The origin and text are valid only during this call, so a handler that answers later must
    // copy what it needs. It may also finish r before returning, so r is not used after this line.
    channel->handler(channel->user, origin.c_str(), text, r);
    g_free(text);
    // TRUE tells WebKit that the reply is being taken care of, even if the answer comes later.
    return TRUE;
}

void on_scheme_request(WebKitURISchemeRequest *request, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    dovrel_engine_response response;
    const char *path = webkit_uri_scheme_request_get_path(request);
    // The handler runs synchronously and must fill the response before it returns; there is no way
    // to answer a scheme request later.
    view->options.serve(view->options.user, path ? path : "/", &response);
    // The stream below needs a bytes object, so a response without a body, such as the default
    // 404, becomes one of length 0.
    if (!response.body) response.body = g_bytes_new_static("", 0);
    const gsize length = g_bytes_get_size(response.body);
    GInputStream *stream = g_memory_input_stream_new_from_bytes(response.body);
    WebKitURISchemeResponse *answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
    webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
}

GtkWidget *on_create(WebKitWebView *, WebKitNavigationAction *action, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    WebKitURIRequest *request = webkit_navigation_action_get_request(action);
    const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && view->options.new_window) view->options.new_window(view->options.user, uri);
    // With a null result WebKit opens nothing, so the page's window.open gets no window to work
    // with.
    return nullptr;  // never a second view
}

void on_load_changed(WebKitWebView *web_view, WebKitLoadEvent event, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    if (!view->options.load_changed) return;
    int e;
    switch (event) {
    case WEBKIT_LOAD_STARTED: e = DOVREL_ENGINE_LOAD_STARTED; break;
    case WEBKIT_LOAD_COMMITTED: e = DOVREL_ENGINE_LOAD_COMMITTED; break;
    case WEBKIT_LOAD_FINISHED: e = DOVREL_ENGINE_LOAD_FINISHED; break;
    // Redirects have no counterpart in the engine's API and are not reported.
    default: return;
    }
    const char *uri = webkit_web_view_get_uri(web_view);
    view->options.load_changed(view->options.user, e, uri ? uri : "");
}

void on_web_process_terminated(WebKitWebView *web_view, WebKitWebProcessTerminationReason reason,
                               gpointer) {
    g_printerr("dovrel-work: the page's web process ended (%s); reloading\n",
               reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory");
    // The reload starts the page afresh in a new web process; script state held in the old one is
    // lost.
    webkit_web_view_reload(web_view);
}

// Carries the caller's callback across the asynchronous call; allocated by
// dovrel_engine_view_run_script and freed in on_script_finished.
struct ScriptCall {
    dovrel_engine_script_result_fn done;
    void *user;
};

void on_script_finished(GObject *source, GAsyncResult *result, gpointer data) {
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall *>(data));
    GError *error = nullptr;
    JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                           result, &error);
    // No value means the script threw or its promise was rejected, among other failures. The
    // message belongs to the GError, so the callback must copy it to keep it.
    if (!value) {
        if (call->done) call->done(call->user, nullptr, error ? error->message : "script failed");
        if (error) g_error_free(error);
        return;
    }
    // JSON has no undefined, so a script that returns nothing reports "null". A result that cannot
    // be written as JSON ends up as "null" too, which keeps a null json pointer as the sign of
    // failure.
    char *json = jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
    if (call->done) call->done(call->user, json ? json : "null", nullptr);
    g_free(json);
    g_object_unref(value);
}

}  // namespace

// The origin (scheme://host[:port]) of the page the view shows now. Message
// values arrive as copies in a context of our own, so the page's address is
// the only trustworthy account of who sent them; the channels live in script
// worlds that only the top frame of our own pages has.
std::string dovrel_engine_internal::page_origin(WebKitWebView *web_view) {
    const char *uri = webkit_web_view_get_uri(web_view);
    if (!uri) return {};
    // An address that does not parse gives an empty origin, the same as a view that has loaded
    // nothing.
    GUri *parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return {};
    std::string origin = std::string(g_uri_get_scheme(parsed)) + "://" + (g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "");
    if (g_uri_get_port(parsed) > 0) origin += ":" + std::to_string(g_uri_get_port(parsed));
    g_uri_unref(parsed);
    return origin;
}

extern "C" {

DOVREL_ENGINE_API void dovrel_engine_response_set(dovrel_engine_response *response, int status,
                                                  const char *content_type, const void *bytes,
                                                  size_t length) {
    response->status = status;
    response->content_type = content_type ? content_type : "application/octet-stream";
    // A handler may set the response more than once; the last call wins and the earlier body is
    // released first.
    if (response->body) g_bytes_unref(response->body);
    response->body = g_bytes_new(bytes, length);
}

DOVREL_ENGINE_API void dovrel_engine_response_set_owned(dovrel_engine_response *response, int status,
                                                        const char *content_type, const void *bytes,
                                                        size_t length, void *owner,
                                                        void (*release)(void *owner)) {
    response->status = status;
    response->content_type = content_type ? content_type : "application/octet-stream";
    if (response->body) g_bytes_unref(response->body);
    // GLib calls release with owner, not with bytes, once the last reference to the body goes.
    // That can be after the request handler has returned, so bytes must stay unchanged until then.
    response->body = g_bytes_new_with_free_func(bytes, length, release, owner);
}

DOVREL_ENGINE_API void dovrel_engine_reply_send(dovrel_engine_reply *reply, const char *json) {
    // A null json is sent as the text "null", so the page can still parse what it gets.
    reply->json = json ? json : "null";
    finish_reply(reply);
}

DOVREL_ENGINE_API void dovrel_engine_reply_fail(dovrel_engine_reply *reply, const char *message) {
    reply->failed = true;
    reply->error = message ? message : "failed";
    finish_reply(reply);
}

DOVREL_ENGINE_API dovrel_engine_view *dovrel_engine_view_create(GtkWindow *window,
                                                               const dovrel_engine_view_options *options) {
    if (!window || !options || !options->scheme || !options->serve) return nullptr;
    // Recorded before any channel can exist, since finish_reply compares against it. The work
    // source is attached next, because replies from other threads travel through it.
    g_main_thread = std::this_thread::get_id();
    dovrel_engine_initialize();

    auto view = std::make_unique<dovrel_engine_view>();
    view->window = window;
    view->options = *options;
    // The options are copied as plain pointers, so the scheme gets its own string and the copied
    // pointer is redirected to it. The caller's scheme text may then go away, but whatever user
    // points to must outlive the view.
    view->scheme = options->scheme;
    view->options.scheme = view->scheme.c_str();

    view->context = webkit_web_context_new();
    // One web process is all a single-page shell needs.
    webkit_web_context_set_cache_model(view->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The raw pointer stays valid as callback data because the view is on the heap, and releasing
    // the unique_ptr at the end does not move it.
    webkit_web_context_register_uri_scheme(view->context, view->scheme.c_str(), on_scheme_request,
                                           view.get(), nullptr);
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(view->context);
    webkit_security_manager_register_uri_scheme_as_secure(security, view->scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, view->scheme.c_str());

    // Without a data directory nothing is kept on disk, and the cache directory is ignored.
    view->session = options->data_directory
                        ? webkit_network_session_new(options->data_directory, options->cache_directory)
                        : webkit_network_session_new_ephemeral();
    view->content = webkit_user_content_manager_new();

    WebKitSettings *settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, TRUE);
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(
        settings, options->hardware_acceleration ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // The context, session and content manager can only be given to a web view at construction, so
    // all three must exist by now.
    view->web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", view->context,
                                                  "network-session", view->session,
                                                  "user-content-manager", view->content, "settings",
                                                  settings, nullptr));
    g_object_unref(settings);
    if (options->transparent) {
        GdkRGBA clear = {0, 0, 0, 0};
        webkit_web_view_set_background_color(view->web_view, &clear);
    }
    g_signal_connect(view->web_view, "create", G_CALLBACK(on_create), view.get());
    g_signal_connect(view->web_view, "load-changed", G_CALLBACK(on_load_changed), view.get());
    g_signal_connect(view->web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     view.get());
    // Needs both the context and the web view, and has to come before the first load so that the
    // permission signal is not missed.
    dovrel_engine_internal::connect_notices(view.get());
    // The window takes over the new widget's floating reference, so the view only borrows
    // web_view.
    gtk_window_set_child(window, GTK_WIDGET(view->web_view));
    return view.release();
}

DOVREL_ENGINE_API void dovrel_engine_view_destroy(dovrel_engine_view *view) {
    if (!view) return;
    // A handler is registered per name and world, so both must match the registration; an empty
    // world stands for the page's own, which WebKit expects as null.
    for (auto &c : view->channels)
        webkit_user_content_manager_unregister_script_message_handler(
            view->content, c->name.c_str(), c->world.empty() ? nullptr : c->world.c_str());
    // Must run before the context is released, since it disconnects signals from it.
    dovrel_engine_internal::drop_notices(view);
    g_clear_object(&view->content);
    g_clear_object(&view->session);
    g_clear_object(&view->context);
    delete view;
}

DOVREL_ENGINE_API void dovrel_engine_view_add_script(dovrel_engine_view *view, const char *source,
                                                     const char *const *allow_list, const char *world) {
    WebKitUserScript *script =
        world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                 allow_list, nullptr)
              : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    // The content manager keeps its own reference, so ours is dropped straight after.
    webkit_user_content_manager_add_script(view->content, script);
    webkit_user_script_unref(script);
}

DOVREL_ENGINE_API int dovrel_engine_view_add_channel(dovrel_engine_view *view, const char *name,
                                                     const char *world, dovrel_engine_message_fn handler,
                                                     void *user) {
    // Registration fails when the name is already taken in that world. Nothing has been allocated
    // or connected yet, so there is nothing to undo.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(view->content, name, world))
        return 0;
    auto channel = std::make_unique<dovrel_engine_view::Channel>(
        dovrel_engine_view::Channel{name, world ? world : "", handler, user, view});
    // The signal detail limits the handler to messages posted under this name.
    std::string signal = std::string("script-message-with-reply-received::") + name;
    g_signal_connect(view->content, signal.c_str(), G_CALLBACK(on_script_message), channel.get());
    // Each channel is its own heap object, so the pointer given to the signal stays valid when the
    // vector grows.
    view->channels.push_back(std::move(channel));
    return 1;
}

DOVREL_ENGINE_API void dovrel_engine_view_load(dovrel_engine_view *view, const char *uri) {
    webkit_web_view_load_uri(view->web_view, uri);
}

DOVREL_ENGINE_API void dovrel_engine_view_run_script(dovrel_engine_view *view, const char *body,
                                                     dovrel_engine_script_result_fn done, void *user) {
    // The -1 marks body as null-terminated. The nulls mean no arguments, the page's own script
    // world, no source address and no cancellation.
    webkit_web_view_call_async_javascript_function(view->web_view, body, -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_script_finished,
                                                   new ScriptCall{done, user});
}

DOVREL_ENGINE_API void dovrel_engine_view_toggle_devtools(dovrel_engine_view *view) {
    WebKitWebInspector *inspector = webkit_web_view_get_inspector(view->web_view);
    // Either sign counts as open: a height above 0 when docked to the page, or a web view of its
    // own once the inspector is loaded.
    if (webkit_web_inspector_get_attached_height(inspector) > 0 ||
        webkit_web_inspector_get_web_view(inspector)) {
        webkit_web_inspector_close(inspector);
    } else {
        webkit_web_inspector_show(inspector);
    }
}

}  // extern "C"
