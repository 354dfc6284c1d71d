/* The browser engine library (installed as libcef.so next to dovrel-work).
 *
 * A small C API over WebKitGTK 6.0. The shell talks to the browser only
 * through these functions; nothing else in the shell includes WebKit headers,
 * so replacing the engine means replacing this one library.
 *
 * Threads: every function must be called on the main thread (the thread that
 * called dovrel_engine_initialize) except dovrel_engine_post_task,
 * dovrel_engine_post_delayed_task and the dovrel_engine_reply_* functions,
 * which may be called from any thread. */
#ifndef DOVREL_ENGINE_H
#define DOVREL_ENGINE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(DOVREL_ENGINE_BUILDING)
#define DOVREL_ENGINE_API __attribute__((visibility("default")))
#else
#define DOVREL_ENGINE_API
#endif

/* The API version this header describes; the shell refuses to run on another. */
#define DOVREL_ENGINE_API_VERSION 15500

typedef struct _GtkWindow GtkWindow;

DOVREL_ENGINE_API int dovrel_engine_api_version(void);

/* Sub-process entry. Returns the sub-process's exit code, or -1 when the
 * arguments name no process kind this engine runs in-process (the WebKit
 * helpers are separate executables, so that is every kind today). */
DOVREL_ENGINE_API int dovrel_engine_execute_process(int argc, char **argv);

/* Attaches the engine's work source to the GLib default main context at
 * priority 200. Safe to call again; only the first call attaches. Needs no
 * display. Returns 1 on success. */
DOVREL_ENGINE_API int dovrel_engine_initialize(void);

/* Id of the work source on the default main context, 0 before initialisation. */
DOVREL_ENGINE_API unsigned dovrel_engine_work_source_id(void);

typedef void (*dovrel_engine_task)(void *data);

/* Queues fn(data) to run on the main thread from the work source. Any thread. */
DOVREL_ENGINE_API void dovrel_engine_post_task(dovrel_engine_task fn, void *data);
DOVREL_ENGINE_API void dovrel_engine_post_delayed_task(dovrel_engine_task fn, void *data,
                                                       unsigned delay_ms);

/* ---- Browser view ---------------------------------------------------- */

typedef struct dovrel_engine_view dovrel_engine_view;
typedef struct dovrel_engine_response dovrel_engine_response;
typedef struct dovrel_engine_reply dovrel_engine_reply;

/* Answer to a request on the custom scheme; the bytes are copied. */
DOVREL_ENGINE_API void dovrel_engine_response_set(dovrel_engine_response *response, int status,
                                                  const char *content_type,
                                                  const void *bytes, size_t length);

/* The same without a copy: the engine keeps `bytes` until the page has read
 * them, then calls `release(owner)` (from the main thread). */
DOVREL_ENGINE_API void dovrel_engine_response_set_owned(dovrel_engine_response *response, int status,
                                                        const char *content_type, const void *bytes,
                                                        size_t length, void *owner,
                                                        void (*release)(void *owner));

typedef void (*dovrel_engine_serve_fn)(void *user, const char *path,
                                       dovrel_engine_response *response);

/* A message posted by page script on a channel. `origin` is the sending
 * frame's origin ("dovrel://app"), `json` the message text. The handler owns
 * `reply` and must finish it exactly once, from any thread. */
typedef void (*dovrel_engine_message_fn)(void *user, const char *origin, const char *json,
                                         dovrel_engine_reply *reply);

DOVREL_ENGINE_API void dovrel_engine_reply_send(dovrel_engine_reply *reply, const char *json);
DOVREL_ENGINE_API void dovrel_engine_reply_fail(dovrel_engine_reply *reply, const char *message);

/* The page asked for a new window (window.open, target=_blank). No window is
 * ever created by the engine; the handler decides what to do with the address. */
typedef void (*dovrel_engine_new_window_fn)(void *user, const char *uri);

enum dovrel_engine_load_event {
    DOVREL_ENGINE_LOAD_STARTED = 0,
    DOVREL_ENGINE_LOAD_COMMITTED = 1,
    DOVREL_ENGINE_LOAD_FINISHED = 2,
};
typedef void (*dovrel_engine_load_fn)(void *user, int event, const char *uri);

typedef struct dovrel_engine_view_options {
    const char *scheme;          /* custom scheme served by `serve`, e.g. "dovrel" */
    dovrel_engine_serve_fn serve;
    dovrel_engine_new_window_fn new_window;
    dovrel_engine_load_fn load_changed; /* may be NULL */
    void *user;
    const char *data_directory;  /* browser profile; NULL for an ephemeral one */
    const char *cache_directory;
    int transparent;             /* page background transparent */
    int hardware_acceleration;   /* 0 never, 1 on demand */
} dovrel_engine_view_options;

/* Creates the view as the window's child. NULL on failure. */
DOVREL_ENGINE_API dovrel_engine_view *dovrel_engine_view_create(GtkWindow *window,
                                                               const dovrel_engine_view_options *options);
DOVREL_ENGINE_API void dovrel_engine_view_destroy(dovrel_engine_view *view);

/* Scripts run at document start in the top frame of pages whose address
 * matches one of `allow_list` (WebKit URL patterns; NULL for every page), in
 * the script world `world` (NULL: the page's own world). A named world shares
 * the page's DOM but none of its script globals. */
DOVREL_ENGINE_API void dovrel_engine_view_add_script(dovrel_engine_view *view, const char *source,
                                                     const char *const *allow_list, const char *world);

/* Makes window.webkit.messageHandlers[name].postMessage(text) return a promise
 * answered by the handler, in script world `world` only (NULL: the page's).
 * The origin given to the handler is that of the view's current page. */
DOVREL_ENGINE_API int dovrel_engine_view_add_channel(dovrel_engine_view *view, const char *name,
                                                     const char *world, dovrel_engine_message_fn handler,
                                                     void *user);

DOVREL_ENGINE_API void dovrel_engine_view_load(dovrel_engine_view *view, const char *uri);

/* Runs `body` as the body of an async function in the page; the callback gets
 * the awaited result as JSON text, or NULL and an error message. */
typedef void (*dovrel_engine_script_result_fn)(void *user, const char *json, const char *error);
DOVREL_ENGINE_API void dovrel_engine_view_run_script(dovrel_engine_view *view, const char *body,
                                                     dovrel_engine_script_result_fn done, void *user);

DOVREL_ENGINE_API void dovrel_engine_view_toggle_devtools(dovrel_engine_view *view);

/* ---- Web notifications ------------------------------------------------ */

/* A notice the page showed (new Notification(...)). `id` names it in the
 * calls below; `tag` is empty when the page gave none. The texts are the
 * page's own, unescaped. */
typedef void (*dovrel_engine_notice_show_fn)(void *user, unsigned long long id, const char *title,
                                             const char *body, const char *tag);
/* The page closed the notice, or it went with its page. */
typedef void (*dovrel_engine_notice_closed_fn)(void *user, unsigned long long id);

/* Grants the notification permission to pages of `origin` (scheme://host)
 * from their first script on, refuses it to every other page, and hands the
 * notices of allowed pages to `show` instead of showing them itself. Call
 * before the first load. */
DOVREL_ENGINE_API void dovrel_engine_view_allow_notices(dovrel_engine_view *view, const char *origin,
                                                        dovrel_engine_notice_show_fn show,
                                                        dovrel_engine_notice_closed_fn closed, void *user);

/* The person clicked the notice: its page gets the click event. */
DOVREL_ENGINE_API void dovrel_engine_notice_clicked(dovrel_engine_view *view, unsigned long long id);
/* The person dismissed it: its page gets the close event. */
DOVREL_ENGINE_API void dovrel_engine_notice_dismissed(dovrel_engine_view *view, unsigned long long id);

#ifdef __cplusplus
}
#endif

#endif
