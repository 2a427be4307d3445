#pragma once

#include <filesystem>
#include <string>

namespace tl
{

/// The TrueType file of the window's font: fontconfig's match for "DejaVu Sans", else the first of
/// the standard Debian paths that exists. Empty, with `error` saying what to install, when none.
std::filesystem::path FindFontFile(std::string& error);

} // namespace tl
