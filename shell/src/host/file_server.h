// Serves the page's files from the embedded table.
#pragma once

#include "app/embedded_files.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dovrel::host {

// Lookup order: the path, the path + ".html", the path + "/index.html", then
// "/index.html". Null only when even the page itself is missing.
const app::EmbeddedFile *find_file(std::span<const app::EmbeddedFile> table, std::string_view path);

// Content type by file extension; module scripts and style sheets get the
// types browsers insist on.
std::string_view content_type_for(std::string_view path);

// Brotli-decodes an entry; nullopt when the data is corrupt.
std::optional<std::string> decompress(const app::EmbeddedFile &file);

struct ServedFile {
    int status;
    std::string content_type;
    std::string body;
};

// What the page gets for a request path (query and fragment already removed).
ServedFile serve(std::span<const app::EmbeddedFile> table, std::string_view path);

}  // namespace dovrel::host
