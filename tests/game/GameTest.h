#pragma once

#include "engine/services/Services.h"
#include "platform/data/ContentLibrary.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tg::test
{

/// The game's test content: a start-up scene, five level scenes holding the shipped core services
/// (content/templates/CoreServices.json, the coin counter showing "?" until the wallet writes it)
/// and an upgrade configuration of its own.
std::filesystem::path TestContentFolder();

/// A test on a scratch data folder: Launch() makes a world with the real services on that folder
/// and the test content, as the app would; Restart() ends the world (as quitting the app does) and
/// launches again on the same folder.
/// The game's own content folder (content/).
std::filesystem::path ShippedContentFolder();

struct LaunchOptions
{
    bool debugKeys = false; ///< As `--debug-keys` would.
    std::filesystem::path content = TestContentFolder();
};

class GameTest : public ::testing::Test
{
protected:
    /// A fresh world with the services and the content; no scene is loaded yet.
    void Launch(const LaunchOptions& options = {});
    /// Ends the world and launches again on the same data folder.
    void Restart(const LaunchOptions& options = {});
    /// Loads build index `buildIndex` through the world's scene swap (one frame).
    void LoadLevel(int buildIndex);
    /// The objects of a scene file's text, in the active scene, brought alive together as a scene
    /// load does; fails the test on any error.
    tl::SceneLoadResult LoadSceneText(std::string_view text);

    tl::test::TestWorld& World() { return *m_World; }
    tl::GameServices& Services() { return *m_Services; }
    tl::Preferences& Prefs() { return *m_Services->preferences; }
    tl::SaveFile& Save() { return *m_Services->saveFile; }
    /// The data folder as the next launch would find it: new stores read from the files.
    tl::Services OnDisk() const;
    /// The build-list name of the active scene ("Level3").
    std::string ActiveSceneName();

    tl::test::ScratchFolder m_Data;

private:
    std::unique_ptr<tl::test::TestWorld> m_World;
    tl::GameServices* m_Services = nullptr;
};

} // namespace tg::test
