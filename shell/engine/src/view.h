// The browser view's state, shared by the files of the engine library.
#pragma once

#include "dovrel_engine.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct dovrel_engine_view {
    GtkWindow *window = nullptr;
    WebKitWebView *web_view = nullptr;   // owned by the window
    WebKitWebContext *context = nullptr;
    WebKitUserContentManager *content = nullptr;
    WebKitNetworkSession *session = nullptr;
    dovrel_engine_view_options options{};
    std::string scheme;
    struct Channel {
        std::string name;
        std::string world;
        dovrel_engine_message_fn handler;
        void *user;
        dovrel_engine_view *view;
    };
    std::vector<std::unique_ptr<Channel>> channels;
    // Web notifications: the one origin allowed to show them, and those shown.
    struct Notices {
        std::string origin;
        dovrel_engine_notice_show_fn show = nullptr;
        dovrel_engine_notice_closed_fn closed = nullptr;
        void *user = nullptr;
        std::map<unsigned long long, WebKitNotification *> shown;  // referenced
    } notices;
};

namespace dovrel_engine_internal {
// The origin (scheme://host[:port]) of the page the view shows now.
std::string page_origin(WebKitWebView *web_view);
// Connects the view's notification handling; called once when it is made.
void connect_notices(dovrel_engine_view *view);
// Lets go of the notices still shown; called when the view goes.
void drop_notices(dovrel_engine_view *view);
}  // namespace dovrel_engine_internal
