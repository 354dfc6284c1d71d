/*
 * Answers a request path with a status, a type and a body from a table of Brotli-compressed files.
 * serve finds the entry, unpacks it and takes the type from the entry's path. Nothing is cached,
 * so each request decodes the file again.
 */
#include "host/file_server.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace dovrel::host {

namespace {

// Binary search: the table must be sorted by path in byte order, or files that are present would
// not be found.
const app::EmbeddedFile *exact(std::span<const app::EmbeddedFile> table, std::string_view path) {
    auto it = std::lower_bound(table.begin(), table.end(), path,
                               [](const app::EmbeddedFile &f, std::string_view p) { return f.path < p; });
    if (it != table.end() && it->path == path) return &*it;
    return nullptr;
}

}  // namespace

const app::EmbeddedFile *find_file(std::span<const app::EmbeddedFile> table, std::string_view path) {
    std::string p(path);
    // "help" becomes "/help", then "/help.html" and "/help/index.html" are tried. An empty path
    // becomes "/" and normally ends at the final "/index.html".
    if (p.empty() || p.front() != '/') p.insert(p.begin(), '/');
    for (const std::string &candidate : {p, p + ".html", p + "/index.html"})
        if (const auto *f = exact(table, candidate)) return f;
    return exact(table, "/index.html");
}

std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".cjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".avif", "image/avif"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
    }};
    auto slash = path.rfind('/');
    // Only the last path part counts: "/v1.2/readme" has no extension, and "app.min.js" gives
    // ".js".
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string ext(name.substr(dot));
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const auto &[e, type] : kTypes)
            if (e == ext) return type;
    }
    return "application/octet-stream";
}

std::optional<std::string> decompress(const app::EmbeddedFile &file) {
    std::string out(file.original_size, '\0');
    // Goes in as the room in out and comes back as the bytes written. Data that unpacks to more
    // than original_size fails, and less is caught by the comparison.
    size_t decoded = out.size();
    auto result = BrotliDecoderDecompress(file.size, file.data, &decoded,
                                          reinterpret_cast<uint8_t *>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.original_size) return std::nullopt;
    return out;
}

ServedFile serve(std::span<const app::EmbeddedFile> table, std::string_view path) {
    const app::EmbeddedFile *f = find_file(table, path);
    // An unknown path gets the index page with status 200, so 404 comes only when the table lacks
    // "/index.html".
    if (!f) return {404, "text/plain; charset=utf-8", "not found"};
    auto body = decompress(*f);
    if (!body) return {500, "text/plain; charset=utf-8", "damaged file"};
    // The type comes from f->path, not the request's path, so "/help" served from "/help.html" is
    // sent as HTML.
    return {200, std::string(content_type_for(f->path)), std::move(*body)};
}

}  // namespace dovrel::host
