#include "chrome/button_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using dovrel::chrome::read_button_layout;
using dovrel::chrome::trim_layout_text;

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
        setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    void install(const std::string &script) {
        auto path = dir_ / "gsettings";
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::filesystem::path dir_;
    std::string old_path_;
};

TEST_F(GsettingsOnPath, AnswersTheTrimmedSettingAndPassesExactlyThreeArguments) {
    install("[ \"$#\" = 3 ] && [ \"$1\" = get ] && [ \"$2\" = org.gnome.desktop.wm.preferences ] && "
            "[ \"$3\" = button-layout ] || exit 3\nprintf \"'close,minimize:maximize'\\n\"");
    EXPECT_EQ(read_button_layout(), std::optional<std::string>("close,minimize:maximize"));
}

TEST_F(GsettingsOnPath, FailureIsNull) {
    install("echo \"'appmenu:close'\"; exit 1");
    EXPECT_EQ(read_button_layout(), std::nullopt);
}

TEST_F(GsettingsOnPath, NonUtf8OutputIsNull) {
    install("printf '\\377\\376close'");
    EXPECT_EQ(read_button_layout(), std::nullopt);
}

TEST_F(GsettingsOnPath, NoProgramIsNull) { EXPECT_EQ(read_button_layout(), std::nullopt); }

TEST_F(GsettingsOnPath, NoShellInterpretsTheOutput) {
    install("printf \"'\\$(touch pwned):close'\"");
    EXPECT_EQ(read_button_layout(), std::optional<std::string>("$(touch pwned):close"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
