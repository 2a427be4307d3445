/*
 * Reads and writes input tracks as a JSON list with one object per event. Load passes the file's
 * text to Parse, which checks each entry through ReadEntry and stops at the first error; Save
 * writes what ToJson builds through WriteEntry. Errors travel as strings, empty meaning success,
 * and gain the source name and entry index on the way out. Both directions take the payload's
 * field name from the event type, so they must stay in step.
 */
#include "platform/input/InputTrack.h"

#include "platform/input/KeyNames.h"
#include "platform/math/FloatText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tl
{
namespace
{

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A deflection may sit a rounding error outside the disc after clamping; anything further is a mistake
// in the file (pixels written where a deflection belongs, say).
constexpr float g_DiscTolerance = 1e-4f;

bool IsTouch(InputEventType type)
{
    return type == InputEventType::TouchDown || type == InputEventType::TouchMove ||
           type == InputEventType::TouchUp;
}

bool IsKey(InputEventType type)
{
    return type == InputEventType::KeyDown || type == InputEventType::KeyUp;
}

// The field that carries the payload of an entry of this type.
std::string_view PayloadField(InputEventType type)
{
    if (IsTouch(type))
        return "point";
    if (IsKey(type))
        return "key";
    return "value";
}

// Reads a two-number list into `out`, which is left untouched when an error is returned.
std::string ReadPair(const Json& entry, std::string_view field, Vector2& out)
{
    auto it = entry.find(field);
    if (it == entry.end())
        return "missing \"" + std::string(field) + "\"";
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return "\"" + std::string(field) + "\" must be a list of two numbers, not " + it->dump();
    double x = (*it)[0].get<double>();
    double y = (*it)[1].get<double>();
    // Checked as doubles: narrowing a value beyond the float range is undefined.
    constexpr double limit = std::numeric_limits<float>::max();
    // Written as a negated comparison so that NaN fails too. A value such as 1e39 is a valid
    // double but exceeds the largest float, about 3.4e38.
    if (!(std::abs(x) <= limit) || !(std::abs(y) <= limit))
        return "\"" + std::string(field) + "\" " + it->dump() + " is out of range";
    out = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

// Reads one entry into `out`; returns what is wrong with it, or an empty string.
std::string ReadEntry(const Json& entry, std::int64_t previousFrame, InputEvent& out)
{
    if (!entry.is_object())
        return "must be an object, not " + entry.dump();

    auto type = entry.find("type");
    if (type == entry.end())
        return "missing \"type\"";
    if (!type->is_string())
        return "\"type\" must be a string, not " + type->dump();
    std::optional<InputEventType> parsed = InputEventTypeFromString(type->get<std::string>());
    if (!parsed)
        return "unknown type " + type->dump() +
               " (known: joystick, touchDown, touchMove, touchUp, keyDown, keyUp)";
    out.type = *parsed;

    std::string_view payload = PayloadField(out.type);
    // The allowed payload depends on the type, so "key" in a touchDown entry is refused. This runs
    // before the checks for missing fields, so a misspelt "fram" is reported as unknown rather
    // than as a missing "frame".
    for (const auto& [name, value] : entry.items())
        if (name != "frame" && name != "time" && name != "type" && name != payload)
            return "unknown field \"" + name + "\" in a " + std::string(ToString(out.type)) + " entry";

    auto frame = entry.find("frame");
    if (frame == entry.end())
        return "missing \"frame\"";
    if (!frame->is_number_integer())
        return "\"frame\" must be a whole number, not " + frame->dump();
    // The parser keeps non-negative integers as unsigned. 9223372036854775808 fits there but would
    // turn negative in the signed read below and be reported with the wrong reason.
    if (frame->is_number_unsigned() &&
        frame->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return "\"frame\" " + frame->dump() + " is out of range";
    out.frame = frame->get<std::int64_t>();
    if (out.frame < 0)
        return "\"frame\" must not be negative, not " + frame->dump();
    // Equal frames are allowed, since several events can belong to one frame. InputPlayer walks
    // the track with a single forward index and relies on this order.
    if (out.frame < previousFrame)
        return "frame " + std::to_string(out.frame) + " comes after frame " + std::to_string(previousFrame) +
               " (entries must be in frame order)";

    auto time = entry.find("time");
    // The time is optional; without it the entry keeps the default of 0.
    if (time != entry.end())
    {
        if (!time->is_number() || !std::isfinite(time->get<double>()))
            return "\"time\" must be a number of seconds, not " + time->dump();
        out.time = time->get<double>();
    }

    if (IsKey(out.type))
    {
        auto key = entry.find("key");
        if (key == entry.end())
            return "missing \"key\"";
        if (!key->is_string())
            return "\"key\" must be a string, not " + key->dump();
        out.key = key->get<std::string>();
        if (!IsKeyName(out.key))
            return "unknown key " + key->dump() +
                   R"( (key names are case-sensitive: "C", "Space", "Left"...))";
        return {};
    }

    std::string error = ReadPair(entry, payload, out.value);
    if (!error.empty())
        return error;
    // (1, 0.01) has a length of about 1.00005 and passes, while (3, 4) has a length of 5 and is
    // refused. The value is stored as read; Input::Inject clamps it when it is played.
    if (out.type == InputEventType::Joystick && out.value.Magnitude() > 1.0f + g_DiscTolerance)
        return "joystick deflection " + entry.at("value").dump() + " lies outside the unit disc";
    return {};
}

// The ordered JSON type keeps the fields in the order they are assigned here: frame, time, type,
// then the payload.
OrderedJson WriteEntry(const InputEvent& event)
{
    OrderedJson entry;
    entry["frame"] = event.frame;
    entry["time"] = event.time;
    entry["type"] = ToString(event.type);
    if (IsKey(event.type))
        entry["key"] = event.key;
    else
        entry[std::string(PayloadField(event.type))] = {ShortestDecimal(event.value.x),
                                                        ShortestDecimal(event.value.y)};
    return entry;
}

} // namespace

InputTrackResult InputTrack::Parse(std::string_view json, std::string_view source)
{
    InputTrackResult result;
    // Drops the entries read so far, so a failed parse never hands back part of a track.
    auto fail = [&](std::string message)
    {
        result.track.inputs.clear();
        result.error = std::string(source) + ": " + std::move(message);
        return result;
    };

    Json doc;
    try
    {
        doc = Json::parse(json);
    }
    catch (const Json::exception& e) // a syntax error, or a number too large for a double
    {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
        if (size_t tag = what.find("] "); tag != std::string::npos)
            what.erase(0, tag + 2);
        return fail("not valid JSON: " + what);
    }
    if (!doc.is_array())
        return fail("an input track must be a JSON list of entries, not " + std::string(doc.type_name()));

    // Starting at 0 puts no limit on the first entry, because negative frames are already refused.
    // For frames 5, 5, 3 the third entry fails and is reported as entry [2].
    std::int64_t previousFrame = 0;
    result.track.inputs.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i)
    {
        InputEvent event;
        std::string error = ReadEntry(doc[i], previousFrame, event);
        if (!error.empty())
            return fail("entry [" + std::to_string(i) + "]: " + error);
        previousFrame = event.frame;
        result.track.inputs.push_back(std::move(event));
    }
    return result;
}

InputTrackResult InputTrack::Load(const std::filesystem::path& file)
{
    // Binary mode passes the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {{}, file.string() + ": cannot open the input track"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return {{}, file.string() + ": cannot read the input track"};
    return Parse(text.str(), file.string());
}

std::string InputTrack::ToJson() const
{
    // An empty track gets its own short form, which Parse reads back as an empty list.
    if (inputs.empty())
        return "[]\n";
    std::string text = "[\n";
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        text += "  ";
        text += WriteEntry(inputs[i]).dump();
        // JSON allows no trailing comma, so the last entry ends with a newline alone.
        text += i + 1 < inputs.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}

std::string InputTrack::Save(const std::filesystem::path& file) const
{
    // Opening with trunc discards any earlier contents before the new text is written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return file.string() + ": cannot open the input track for writing";
    out << ToJson();
    // Closing flushes what is still buffered, so the stream is tested afterwards; a full disk may
    // only show up at this point.
    out.close();
    if (!out)
        return file.string() + ": cannot write the input track";
    return {};
}

} // namespace tl
