// Owning handles for GLib and GObject values: the reference is given back
// when the handle goes, on every path.
#pragma once

#include <glib-object.h>

#include <memory>

namespace dovrel::host {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gpointer data) const { g_free(data); }
};
struct GBytesUnref {
    void operator()(GBytes *bytes) const { g_bytes_unref(bytes); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace dovrel::host
