// Web notifications: granted to the embedder's own pages only, and handed to
// the embedder to show through the desktop instead of the engine's own way.
#include "view.h"

namespace {

// Every web process starts with the permission already granted to the one
// origin, so the page never has to ask.
void on_initialize_permissions(WebKitWebContext *context, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    if (view->notices.origin.empty()) return;
    WebKitSecurityOrigin *origin = webkit_security_origin_new_for_uri(view->notices.origin.c_str());
    GList *allowed = g_list_prepend(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(origin);
}

// A notification request carries no origin of its own (a frame of another
// site could be asking), and the allowed page holds the permission from the
// start: every request is refused.
gboolean on_permission_request(WebKitWebView *, WebKitPermissionRequest *request, gpointer) {
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
    webkit_permission_request_deny(request);
    return TRUE;
}

void on_notice_closed(WebKitNotification *notification, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    const unsigned long long id = webkit_notification_get_id(notification);
    auto found = view->notices.shown.find(id);
    if (found == view->notices.shown.end()) return;
    g_signal_handlers_disconnect_by_data(notification, view);
    view->notices.shown.erase(found);
    if (view->notices.closed) view->notices.closed(view->notices.user, id);
    g_object_unref(notification);
}

gboolean on_show_notification(WebKitWebView *web_view, WebKitNotification *notification, gpointer data) {
    auto *view = static_cast<dovrel_engine_view *>(data);
    // Handled either way: the engine's own desktop notices never show.
    if (!view->notices.show || dovrel_engine_internal::page_origin(web_view) != view->notices.origin) return TRUE;
    const unsigned long long id = webkit_notification_get_id(notification);
    if (!view->notices.shown.count(id)) {
        view->notices.shown[id] = WEBKIT_NOTIFICATION(g_object_ref(notification));
        g_signal_connect(notification, "closed", G_CALLBACK(on_notice_closed), view);
    }
    const char *title = webkit_notification_get_title(notification);
    const char *body = webkit_notification_get_body(notification);
    const char *tag = webkit_notification_get_tag(notification);
    view->notices.show(view->notices.user, id, title ? title : "", body ? body : "", tag ? tag : "");
    return TRUE;
}

WebKitNotification *shown(dovrel_engine_view *view, unsigned long long id) {
    auto found = view->notices.shown.find(id);
    return found == view->notices.shown.end() ? nullptr : found->second;
}

}  // namespace

void dovrel_engine_internal::connect_notices(dovrel_engine_view *view) {
    g_signal_connect(view->context, "initialize-notification-permissions", G_CALLBACK(on_initialize_permissions), view);
    g_signal_connect(view->web_view, "permission-request", G_CALLBACK(on_permission_request), view);
    g_signal_connect(view->web_view, "show-notification", G_CALLBACK(on_show_notification), view);
}

void dovrel_engine_internal::drop_notices(dovrel_engine_view *view) {
    for (auto &[id, notification] : view->notices.shown) {
        g_signal_handlers_disconnect_by_data(notification, view);
        g_object_unref(notification);
    }
    view->notices.shown.clear();
    g_signal_handlers_disconnect_by_data(view->context, view);
}

extern "C" {

DOVREL_ENGINE_API void dovrel_engine_view_allow_notices(dovrel_engine_view *view, const char *origin,
                                                        dovrel_engine_notice_show_fn show,
                                                        dovrel_engine_notice_closed_fn closed, void *user) {
    view->notices.origin = origin ? origin : "";
    view->notices.show = show;
    view->notices.closed = closed;
    view->notices.user = user;
}

DOVREL_ENGINE_API void dovrel_engine_notice_clicked(dovrel_engine_view *view, unsigned long long id) {
    if (WebKitNotification *notification = shown(view, id)) webkit_notification_clicked(notification);
}

DOVREL_ENGINE_API void dovrel_engine_notice_dismissed(dovrel_engine_view *view, unsigned long long id) {
    if (WebKitNotification *notification = shown(view, id)) webkit_notification_close(notification);
}

}  // extern "C"
