/*
 * Checks how the button layout setting is read from an external gsettings program and trimmed, and
 * how the window_button_layout command behaves while that program hangs. The fixture replaces PATH
 * with a folder of its own, into which each test installs a shell script that plays gsettings, or
 * nothing at all. Good output yields the text; a failing, missing or hung program or bytes that
 * are not UTF-8 yield no value.
 */
#include "chrome/button_layout.h"
#include "chrome/window_chrome.h"
#include "fake_window.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using dovrel::chrome::read_button_layout;
using dovrel::chrome::trim_layout_text;

// White space goes first and quotes second, once each: the padded 'close:' loses its outer blanks
// and newline, then its quotes. Blanks inside the quotes therefore stay, and doubled quotes go as
// a run.
TEST(ButtonLayout, TrimsWhiteSpaceThenQuotes) {
    const std::pair<const char *, const char *> cases[] = {
        {"'appmenu:minimize,maximize,close'\n", "appmenu:minimize,maximize,close"},
        {"  'close:'  \n", "close:"},
        {"''close,minimize:''", "close,minimize:"},
        {"' spaced inside '", " spaced inside "},
        {"appmenu", "appmenu"},
        {"\n", ""},
        {"''", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(trim_layout_text(in), out) << in;
}

// Runs read_button_layout with a PATH holding only a gsettings of our own.
class GsettingsOnPath : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("dovrel-gsettings-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        const char *old = std::getenv("PATH");
        old_path_ = old ? old : "";
        // PATH holds this folder alone, so a gsettings installed on the machine is never found.
        // Scripts have to use what the shell builds in or a full path such as /bin/sleep.
        setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    void install(const std::string &script) {
        auto path = dir_ / "gsettings";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::filesystem::path dir_;
    std::string old_path_;
};

TEST_F(GsettingsOnPath, AnswersTheTrimmedSettingAndPassesExactlyThreeArguments) {
    // Any other argument list exits with 3 and prints nothing, which would turn the result into
    // nullopt.
    install("[ \"$#\" = 3 ] && [ \"$1\" = get ] && [ \"$2\" = org.gnome.desktop.wm.preferences ] && "
            "[ \"$3\" = button-layout ] || exit 3\nprintf \"'close,minimize:maximize'\\n\"");
    EXPECT_EQ(read_button_layout(), std::optional<std::string>("close,minimize:maximize"));
}

TEST_F(GsettingsOnPath, FailureIsNull) {
    // The output alone would be a good answer; it is the exit status that has to discard it.
    install("echo \"'appmenu:close'\"; exit 1");
    EXPECT_EQ(read_button_layout(), std::nullopt);
}

TEST_F(GsettingsOnPath, NonUtf8OutputIsNull) {
    install("printf '\\377\\376close'");
    EXPECT_EQ(read_button_layout(), std::nullopt);
}

TEST_F(GsettingsOnPath, NoProgramIsNull) { EXPECT_EQ(read_button_layout(), std::nullopt); }

TEST_F(GsettingsOnPath, AHungProgramIsNullAtTheTimeout) {
    // With exec the sleep takes over the started process instead of being a child of the shell, so
    // ending that process ends the sleep too.
    install("exec /bin/sleep 20");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_button_layout(std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(GsettingsOnPath, AHungProgramHoldsNoOtherCommand) {
    install("exec /bin/sleep 20");
    FakeWindow window;
    auto chrome = dovrel::chrome::WindowChrome::create(window);
    dovrel::host::Bridge bridge("dovrel://app");
    chrome->register_commands(bridge);
    std::mutex lock;
    std::vector<std::string> answers;
    auto record = [&](const char *who) {
        // who is a parameter of the outer lambda and gone when the answer arrives, so it is
        // copied; lock and answers outlive the calls and are shared.
        return [&, who](bool, const std::string &text) {
            std::lock_guard g(lock);
            answers.push_back(std::string(who) + " " + text);
        };
    };
    bridge.handle("dovrel://app", R"({"cmd":"window_button_layout"})", record("layout"));
    bridge.handle("dovrel://app", R"({"cmd":"shell_info"})", record("info"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto count = [&] {
        std::lock_guard g(lock);
        return answers.size();
    };
    while (count() < 2 && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    ASSERT_EQ(answers.size(), 2u);
    // shell_info was sent second but must be answered first, while the layout call still waits for
    // its time-out.
    EXPECT_TRUE(answers[0].starts_with("info {\"kind\":\"desktop\"")) << answers[0];
    EXPECT_EQ(answers[1], "layout null");
    bridge.drain();
}

TEST_F(GsettingsOnPath, NoShellInterpretsTheOutput) {
    // The backslash keeps the script's own shell from running the substitution, so the reader
    // receives the literal text and must return it unchanged.
    install("printf \"'\\$(touch pwned):close'\"");
    EXPECT_EQ(read_button_layout(), std::optional<std::string>("$(touch pwned):close"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
