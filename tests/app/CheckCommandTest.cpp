/*
 * Runs CheckCommand on a small content folder made in the temporary directory, and compares its
 * exit code and its printed report with what is expected. The fixture's constructor writes two
 * valid files, and a test then adds or overwrites files before it checks again. Paths go in as
 * arguments, or are left out so that the command falls back to the default content folder, which
 * TIMBERLOOP_CONTENT can name. The last test leaves that variable unset and checks the game's own
 * content.
 */
#include "app/Commands.h"
#include "platform/core/GameObject.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tl::app
{
namespace
{

class Lamp : public Behaviour
{
public:
    float m_Brightness = 1.0f;
};
// The registered name is the key used in the scene files below, and the error report repeats it as
// "Lamp.m_Brightness".
TL_REGISTER(Lamp)
{
    type.Base<Behaviour>().Field("m_Brightness", &Lamp::m_Brightness);
}

class CheckCommandTest : public ::testing::Test
{
protected:
    CheckCommandTest()
        : root(std::filesystem::temp_directory_path() / ("timberloop-check-" + std::to_string(::getpid())))
    {
        // The process id keeps test processes running at once apart, but ids are reused, so a
        // folder left by an earlier process is cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        Write("build.json", R"({"scenes": ["Start"]})");
        Write("scenes/Start.json", R"({"objects": [
            {"id": "lamp", "components": [{"type": "Lamp", "fields": {"m_Brightness": 0.5}}]}]})");
        ::unsetenv("TIMBERLOOP_CONTENT");
    }
    ~CheckCommandTest() override
    {
        std::filesystem::remove_all(root);
        ::unsetenv("TIMBERLOOP_CONTENT");
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next check. An existing file is replaced; its folder must already exist.
    void Write(const char* file, const char* text) { std::ofstream(root / file) << text; }

    int Check(std::vector<std::filesystem::path> paths, std::string& output)
    {
        ::testing::internal::CaptureStdout();
        int code = CheckCommand({}, paths);
        output = ::testing::internal::GetCapturedStdout();
        return code;
    }

    std::filesystem::path root;
};

TEST_F(CheckCommandTest, ExitCodeTellsWhetherContentHasErrors)
{
    std::string output;
    EXPECT_EQ(Check({root}, output), 0);
    EXPECT_EQ(output, "timberloop check: 2 files, 0 errors\n");

    Write("scenes/Second.json",
          R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "fields": {"m_Brightness": "high"}}]},
                                                {"id": "a"}]})");
    // The folder now has three files: build.json, Start.json and Second.json. The duplicate id is
    // reported before the bad field, although the field comes earlier in the file.
    EXPECT_EQ(Check({root}, output), 1);
    EXPECT_EQ(output,
              "scenes/Second.json#/objects/1/id: object \"a\": duplicate id \"a\" (first at /objects/0)\n"
              "scenes/Second.json#/objects/0/components/0/fields/m_Brightness: object \"a\", field "
              "Lamp.m_Brightness: expected a number, not \"high\"\n"
              "timberloop check: 3 files, 2 errors\n");

    EXPECT_EQ(Check({root / "scenes/Start.json"}, output), 0) << "one good file of a bad folder";
    EXPECT_EQ(Check({root / "missing"}, output), 1);
    EXPECT_EQ(output, (root / "missing").generic_string() +
                          ": no such file or folder\ntimberloop check: 0 files, 1 error\n");
}

TEST_F(CheckCommandTest, WithoutPathsItChecksTheDefaultContentFolder)
{
    ::setenv("TIMBERLOOP_CONTENT", root.c_str(), 1);
    EXPECT_EQ(DefaultContentFolder(), root);
    std::string output;
    EXPECT_EQ(Check({}, output), 0);
    // Index 1 of the list, "Gone", has no scene file, so the error points at /scenes/1.
    Write("build.json", R"({"scenes": ["Start", "Gone"]})");
    EXPECT_EQ(Check({}, output), 1);
    EXPECT_NE(output.find("build.json#/scenes/1: field build index 1: no scene file scenes/Gone.json"),
              std::string::npos)
        << output;
}

// The game's own content, found from the working directory of the test (inside the build folder).
TEST_F(CheckCommandTest, TheShippedContentPassesTheCheck)
{
    EXPECT_EQ(DefaultContentFolder(), std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content");
    std::string output;
    EXPECT_EQ(Check({}, output), 0) << output;
}

} // namespace
} // namespace tl::app
