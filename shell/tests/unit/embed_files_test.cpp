// The build step that turns the client build into the embedded table.
#include "child.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using dovrel::testing::Child;
using namespace std::chrono_literals;

// Reads bytes unchanged, without newline translation. A file that can't be opened gives "", so a
// missing output fails the later find checks.
std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in its own directory, named from the process id and the test name, so tests
// running side by side don't share outputs.
class EmbedFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dovrel-embed-" + std::to_string(getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "dist");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the tool as a child process on `dist`, writing out.cpp and out.bin; the result is its
    // exit code, or -1 when wait gives none.
    int embed(const fs::path &dist) {
        auto c = Child::start({EMBED_FILES, dist.string(), (dir / "out.cpp").string(), (dir / "out.bin").string()});
        return c->wait(60s).value_or(-1);
    }
    fs::path dir;
};

TEST_F(EmbedFiles, MissingOrEmptyClientBuildEmbedsAPageSayingSo) {
    for (const fs::path &dist : {dir / "nowhere", dir / "dist"}) {
        ASSERT_EQ(embed(dist), 0);
        const std::string src = slurp(dir / "out.cpp");
        EXPECT_NE(src.find("{\"/index.html\""), std::string::npos);
        EXPECT_NE(src.find("embedded_files_are_placeholder() { return true; }"), std::string::npos);
        // Removed so the second pass can't succeed on text left by the first.
        fs::remove(dir / "out.cpp");
    }
}

TEST_F(EmbedFiles, EmbedsEveryFileSortedAndReEmbedsOnlyWhenTheClientChanges) {
    fs::create_directories(dir / "dist" / "assets");
    std::ofstream(dir / "dist" / "index.html") << "<!doctype html>";
    std::ofstream(dir / "dist" / "assets" / "index-1.js") << "console.log(1)";
    ASSERT_EQ(embed(dir / "dist"), 0);
    const std::string src = slurp(dir / "out.cpp");
    // The leading brace and quote match the start of a table entry, not just a mention of the
    // path. "/assets..." sorts before "/index.html".
    auto js = src.find("{\"/assets/index-1.js\"");
    auto page = src.find("{\"/index.html\"");
    ASSERT_NE(js, std::string::npos);
    ASSERT_NE(page, std::string::npos);
    EXPECT_LT(js, page);
    EXPECT_NE(src.find("embedded_files_are_placeholder() { return false; }"), std::string::npos);

    // Unchanged input: outputs untouched (no rebuild of the program).
    const auto stamp = fs::last_write_time(dir / "out.bin");
    // Leaves a gap in time, so a rewritten out.bin would show a different stamp.
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(embed(dir / "dist"), 0);
    EXPECT_EQ(fs::last_write_time(dir / "out.bin"), stamp);

    // A rebuilt client: re-embedded.
    const std::string before = slurp(dir / "out.bin");
    // Same length as before, so a change in size can't be what reveals it. The temporary stream
    // closes at the end of the statement, before the tool runs.
    std::ofstream(dir / "dist" / "assets" / "index-1.js") << "console.log(2)";
    ASSERT_EQ(embed(dir / "dist"), 0);
    EXPECT_NE(slurp(dir / "out.bin"), before);
}

}  // namespace
