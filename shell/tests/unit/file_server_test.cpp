/*
 * Checks how a request path becomes a response from the embedded client files. The lookup and
 * serving tests use a small Brotli-compressed table, built once by Table and shared through
 * client(): find_file picks the entry, and serve adds the decompressed body, status and content
 * type. Content types are also checked from paths alone. The last test walks the table that
 * embedded_files() returns, so it depends on what was built in.
 */
#include "host/file_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dovrel::app::EmbeddedFile;
using namespace dovrel::host;

// A small table built the way the embed tool builds the real one.
class Table {
public:
    // Takes the files by value so it can sort its own copy by path; callers may list them in any
    // order.
    Table(std::vector<std::pair<std::string, std::string>> files) {
        std::sort(files.begin(), files.end());
        for (auto &[path, body] : files) {
            // `size` goes in as the room available and comes back as the compressed length, which
            // the later resize cuts the string to.
            size_t size = BrotliEncoderMaxCompressedSize(body.size()) + 16;
            std::string out(size, '\0');
            BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                                  reinterpret_cast<const uint8_t *>(body.data()), &size,
                                  reinterpret_cast<uint8_t *>(out.data()));
            out.resize(size);
            paths_.push_back(path);
            blobs_.push_back(out);
            // The length before compression, kept apart from the blob's own length because an
            // entry carries both.
            sizes_.push_back(body.size());
        }
        // A second loop, because entries point into the blobs. Filling them while blobs_ still
        // grew could leave dangling pointers: a reallocation moves the strings, and a short string
        // keeps its characters inside the object.
        for (size_t i = 0; i < paths_.size(); ++i)
            entries_.push_back({paths_[i], reinterpret_cast<const unsigned char *>(blobs_[i].data()),
                                blobs_[i].size(), sizes_[i]});
    }
    // The view is valid only while this Table lives.
    std::span<const EmbeddedFile> span() const { return entries_; }

private:
    std::vector<std::string> paths_, blobs_;
    std::vector<size_t> sizes_;
    std::vector<EmbeddedFile> entries_;
};

// Static, so the table is compressed once and the entry pointers that tests get from find_file
// stay valid between calls.
const Table &client() {
    static const Table t({{"/index.html", "<!doctype html>page"},
                          {"/assets/index-4f9a1c.js", "console.log(1)"},
                          {"/assets/index-77aa.css", "body{}"},
                          {"/docs.html", "docs page"},
                          {"/help/index.html", "help index"},
                          {"/favicon.ico", "ico"}});
    return t;
}

// The path asked for, and the path of the entry expected to answer it.
struct LookupCase {
    std::string request;
    std::string served;
};

class LookupTest : public testing::TestWithParam<LookupCase> {};

// Traced for "/help": there is no entry "/help" and none "/help.html", but "/help/index.html"
// exists and is served. "/phone/approve" matches in none of these forms and ends at "/index.html".
TEST_P(LookupTest, FollowsTheFallbackOrder) {
    const EmbeddedFile *f = find_file(client().span(), GetParam().request);
    // Stops the test here, since the next line follows the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->path, GetParam().served);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LookupTest,
    testing::Values(LookupCase{"/assets/index-4f9a1c.js", "/assets/index-4f9a1c.js"},  // the bundle, not the page
                    LookupCase{"/docs", "/docs.html"},                                 // + ".html"
                    LookupCase{"/help", "/help/index.html"},                           // + "/index.html"
                    LookupCase{"/phone/approve", "/index.html"},                       // a client route
                    LookupCase{"/w/acme/p/WEB/tasks/12", "/index.html"},
                    LookupCase{"/", "/index.html"},
                    LookupCase{"/assets/missing.js", "/index.html"},
                    LookupCase{"/favicon.ico", "/favicon.ico"}));

TEST(FileServer, ServesDecompressedBytesWithTheirType) {
    ServedFile f = serve(client().span(), "/assets/index-4f9a1c.js");
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, "console.log(1)");
    EXPECT_EQ(f.content_type, "text/javascript; charset=utf-8");
    // No entry matches "/sign-in", so the page answers with 200, not 404, and the type is that of
    // the page served, not of the path asked for.
    ServedFile route = serve(client().span(), "/sign-in");
    EXPECT_EQ(route.status, 200);
    EXPECT_EQ(route.body, "<!doctype html>page");
    EXPECT_EQ(route.content_type, "text/html; charset=utf-8");
}

// Four bytes that don't decompress, in an entry claiming an original size of 100. The path is
// found, so the 500 comes from the failed decompression and not from the lookup.
TEST(FileServer, DamagedDataIsAnErrorNotACrash) {
    const unsigned char junk[] = {0xff, 0xfe, 0x00, 0x13};
    EmbeddedFile table[] = {{"/index.html", junk, sizeof junk, 100}};
    EXPECT_EQ(serve(table, "/index.html").status, 500);
}

struct TypeCase {
    std::string path;
    std::string type;
};

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

// The cases include an upper-case extension, which must match like a lower-case one, and
// "/assets.d/noext", where the only dot is in the directory name and so starts no extension.
TEST_P(ContentTypeTest, MatchesTheFile) { EXPECT_EQ(content_type_for(GetParam().path), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypeTest,
    testing::Values(TypeCase{"/index.html", "text/html; charset=utf-8"},
                    TypeCase{"/assets/index-4f9a1c.js", "text/javascript; charset=utf-8"},
                    TypeCase{"/assets/chunk.MJS", "text/javascript; charset=utf-8"},
                    TypeCase{"/assets/index-77aa.css", "text/css; charset=utf-8"},
                    TypeCase{"/assets/inter-latin.woff2", "font/woff2"},
                    TypeCase{"/assets/jetbrains.woff", "font/woff"},
                    TypeCase{"/favicon-32.png", "image/png"},
                    TypeCase{"/favicon.ico", "image/x-icon"},
                    TypeCase{"/assets/logo.svg", "image/svg+xml"},
                    TypeCase{"/assets/grammar.json", "application/json"},
                    TypeCase{"/assets/onig.wasm", "application/wasm"},
                    TypeCase{"/LICENSE", "application/octet-stream"},
                    TypeCase{"/assets.d/noext", "application/octet-stream"}));

TEST(EmbeddedTable, EveryEntryDecompressesAndHasAType) {
    auto table = dovrel::app::embedded_files();
    // Without this an empty table would pass the loop below without checking anything.
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const EmbeddedFile &a, const EmbeddedFile &b) { return a.path < b.path; }));
    EXPECT_NE(find_file(table, "/index.html"), nullptr);
    for (const EmbeddedFile &f : table) {
        auto body = decompress(f);
        // Must hold before the size is read through the optional on the next line.
        ASSERT_TRUE(body.has_value()) << f.path;
        EXPECT_EQ(body->size(), f.original_size) << f.path;
        // Only scripts, styles and pages must have a known type; other files may fall back to the
        // generic one.
        if (f.path.ends_with(".js") || f.path.ends_with(".css") || f.path.ends_with(".html"))
            EXPECT_NE(content_type_for(f.path), "application/octet-stream") << f.path;
    }
}

}  // namespace
