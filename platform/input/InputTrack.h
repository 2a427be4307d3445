#pragma once

#include "platform/input/InputEvent.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

struct InputTrackResult;

/// A list of timed inputs that replays a run: what `timberloop run --input` plays and `--record`
/// writes. The file is a JSON list of entries in frame order, for example
///     {"frame": 12, "time": 0.2, "type": "touchDown", "point": [540, 960]}
///     {"frame": 12, "time": 0.2, "type": "joystick", "value": [0.5, -0.25]}
///     {"frame": 30, "time": 0.5, "type": "keyDown", "key": "C"}
/// The format is described in docs/input.md.
struct InputTrack
{
    std::vector<InputEvent> inputs; ///< In frame order; within a frame, in the order injected.

    /// Reads a track file. On failure the result's error names the file and the entry at fault.
    static InputTrackResult Load(const std::filesystem::path& file);
    /// Reads a track from JSON text; `source` stands for the file in error messages.
    static InputTrackResult Parse(std::string_view json, std::string_view source);

    /// Writes the track as JSON, one entry per line. Returns an empty string on success, else why
    /// the file could not be written.
    std::string Save(const std::filesystem::path& file) const;
    /// The track as the JSON text Save writes.
    std::string ToJson() const;

    bool operator==(const InputTrack&) const = default;
};

/// A track read from a file, or why it could not be read.
struct InputTrackResult
{
    InputTrack track;  ///< Empty on failure.
    std::string error; ///< Empty on success; else names the file and the entry at fault.

    bool Ok() const { return error.empty(); }
};

} // namespace tl
