/*
 * Finds a TrueType file for the window's text by asking fontconfig first and then trying fixed
 * paths.
 */
#include "engine/viewer/FontFile.h"

#include <fontconfig/fontconfig.h>

namespace tl
{
namespace
{

std::filesystem::path AskFontconfig()
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return {};
    std::filesystem::path found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the nearest font when the named one is absent, so the match may be
    // another family.
    if (FcPattern* match = FcFontMatch(config, pattern, &result))
    {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied into the path before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // ImGui reads TrueType (and OpenType with TrueType outlines) files only.
    if (found.extension() != ".ttf" || !std::filesystem::is_regular_file(found))
        return {};
    return found;
}

} // namespace

std::filesystem::path FindFontFile(std::string& error)
{
    if (std::filesystem::path found = AskFontconfig(); !found.empty())
        return found;
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/freefont/FreeSans.ttf"})
        if (std::filesystem::is_regular_file(path))
            return path;
    // Written only when every choice failed; on success `error` is left as it was.
    error = "no TrueType font found (install fonts-dejavu-core: tools/setup.sh)";
    return {};
}

} // namespace tl
