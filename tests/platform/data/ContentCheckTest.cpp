/*
 * Runs CheckContent over the valid fixture folder, over the broken one and over single files, and
 * compares the errors and file count of the returned CheckReport with what that content should
 * give. Errors are matched by their printed text, so these tests also depend on how a DataError
 * prints its file and JSON pointer. The last test covers the search that leads from a file or
 * folder to the content folder it belongs to.
 */
#include "platform/data/ContentCheck.h"

#include "tests/platform/data/DataTestTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Counts errors, not occurrences: an error whose text holds the words twice still adds one.
size_t CountContaining(const DataErrors& errors, std::string_view text)
{
    return static_cast<size_t>(std::count_if(errors.begin(), errors.end(),
                                             [&](const DataError& e)
                                             { return e.ToString().find(text) != std::string::npos; }));
}

TEST(ContentCheck, ValidContentHasNoErrors)
{
    CheckReport report = CheckContent({FixtureRoot()});
    EXPECT_TRUE(report.Ok()) << ToString(report.errors);
    EXPECT_EQ(report.files, 8u) << "build.json, three scenes, two templates, one asset, one input track";
}

TEST(ContentCheck, EveryBrokenFileIsReportedAndSharedFilesOnlyOnce)
{
    CheckReport report = CheckContent({BrokenRoot()});
    EXPECT_FALSE(report.Ok());
    // The folder itself is the list of cases, so a file added to broken/scenes must yield at least
    // one error that names it.
    for (const auto& entry : std::filesystem::directory_iterator(BrokenRoot() / "scenes"))
        EXPECT_GE(CountContaining(report.errors, "scenes/" + entry.path().filename().string()), 1u)
            << entry.path().filename();
    EXPECT_EQ(CountContaining(report.errors, "build.json#"), 3u);
    EXPECT_EQ(CountContaining(report.errors, "templates/BadCrate.json#/components/0/fields/m_Cont"), 1u)
        << "a template's own errors come once, however many files use it";
    EXPECT_EQ(CountContaining(report.errors, "badcatalogue.json#/fields/version"), 1u);
    EXPECT_EQ(CountContaining(report.errors, "templates/Loop.json#/children/0/template"), 1u);
    EXPECT_EQ(CountContaining(report.errors, "templates/Crate.json"), 0u) << "the valid template has none";
    EXPECT_EQ(CountContaining(report.errors, "price.json"), 0u) << "nor the valid asset";
    EXPECT_EQ(CountContaining(report.errors, "tracks/bad.json"), 1u)
        << "an input track is checked as a track";
}

TEST(ContentCheck, OneFileIsCheckedInItsOwnContentFolder)
{
    // The error names the file relative to its content folder, not by the path passed in.
    CheckReport scene = CheckContent({BrokenRoot() / "scenes/wrong_type.json"});
    ASSERT_EQ(scene.errors.size(), 1u) << ToString(scene.errors);
    EXPECT_EQ(scene.errors[0].at.file, "scenes/wrong_type.json");
    EXPECT_EQ(scene.files, 1u);

    CheckReport asset = CheckContent({BrokenRoot() / "badcatalogue.json"});
    EXPECT_EQ(asset.errors.size(), 2u) << ToString(asset.errors);

    CheckReport missing = CheckContent({BrokenRoot() / "nowhere.json"});
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].message, "no such file or folder");
}

TEST(ContentCheck, ContentFoldersAreFoundFromWhereFilesLie)
{
    EXPECT_EQ(ContentRootOf(FixtureRoot() / "scenes/Shop.json"), FixtureRoot());
    EXPECT_EQ(ContentRootOf(FixtureRoot() / "templates/Crate.json"), FixtureRoot());
    EXPECT_EQ(FindContentFolder(FixtureRoot() / "templates"), FixtureRoot());
    // This start lies outside any content folder and leads to the one under the source root; the
    // file system root leads to none and gives an empty path.
    EXPECT_EQ(FindContentFolder(std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "platform/data"),
              std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content");
    EXPECT_EQ(FindContentFolder("/"), std::filesystem::path());
}

} // namespace
} // namespace tl::test
