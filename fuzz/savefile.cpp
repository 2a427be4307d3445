// Fuzzes the save-file reader: the bytes as a file found on disk, and the same bytes as the payload of
// a file whose checksum holds. Every value the store accepts must be readable in every typed way, and
// must write out and read back to the same JSON text.
#include "engine/stores/JsonSaveFile.h"
#include "fuzz/MemoryStoreIo.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tl::SaveLocation;
    tl::Log::SetEcho(false);
    tl::Log::Clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    (void)tl::DecodeStoreFile(bytes, tl::JsonSaveFile::Format);

    tl::fuzz::MemoryStoreIo io;
    const std::string file = "/data/gameData.json";
    io.files[file] = std::string(bytes);
    io.files[file + ".bak"] = tl::EncodeStoreFile(tl::JsonSaveFile::Format, bytes);
    tl::JsonSaveFile save(file, {true, &io});
    save.LoadCache();

    const std::vector<std::string> keys = save.GetKeys(SaveLocation::Cache);
    std::vector<std::string> texts;
    for (const std::string& key : keys)
    {
        (void)save.GetBool(key, SaveLocation::Cache);
        (void)save.GetInt(key, SaveLocation::Cache);
        if (std::optional<tl::SaveRecord> record = save.GetRecord(key, SaveLocation::Cache))
        {
            tl::fuzz::MemoryStoreIo scratchIo;
            tl::JsonSaveFile scratch("/scratch/record.json", {true, &scratchIo});
            scratch.SetRecord("r", *record, SaveLocation::File);
            if (scratch.GetRecord("r", SaveLocation::File) != *record)
                std::abort();
        }
        texts.push_back(save.GetJson(key, SaveLocation::Cache).value());
    }

    if (!save.StoreCache())
        std::abort();
    tl::JsonSaveFile reopened(file, {true, &io});
    if (!reopened.LoadCache() || reopened.GetKeys(SaveLocation::Cache) != keys)
        std::abort();
    for (size_t i = 0; i < keys.size(); ++i)
        if (reopened.GetJson(keys[i], SaveLocation::Cache) != texts[i])
            std::abort();
    return 0;
}
