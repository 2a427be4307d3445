#pragma once

#include "game/player/IStackableItemType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/data/Asset.h"
#include "platform/data/ConfigTable.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tg
{

struct RequestTable;

/// The request table a stall consults at every spawn: what its customers ask for, how many items
/// and what they pay per item. The count grows with the customers ever spawned ("CustomersSpawned"
/// in the preferences store), so that the first customers of a new game ask for very little.
class CustomerRequestHandler : public tl::Behaviour
{
public:
    /// What a stall's customers ask for.
    enum class RequestType : int32_t
    {
        WOOD = 0,
        STAR = 1,
        TREE = 2,
        SWORD = 3,
        RED_STAR = 4,
        RED_TREE = 5,
        RED_SWORD = 6,
        STOOL = 7,
        CHAIR = 8,
        TABLE = 9,
        BED = 10,
        PLANK = 11,
    };

    /// One row of the table.
    struct RequestConfig
    {
        CustomerRequestHandler::RequestType RequestType = RequestType::WOOD;
        std::vector<tl::Ref<tl::GameObject>> Machines; ///< Carried with the row; nothing reads it.
        std::string Icon;                              ///< Sprite of the request bubble.
        int32_t MoneyValue = 0;                        ///< Coins per item delivered.
        /// Items asked for once the early-game ramp is over: both truncated toward zero, the
        /// maximum exclusive.
        tl::Vector2 WoodCountRequest{1.0f, 2.0f};
        IStackableItemType ItemType = IStackableItemType::WOOD_LOG;
    };

    /// The preferences key of the customers ever sized.
    static constexpr std::string_view kCustomersSpawnedKey = "CustomersSpawned";

    /// The painted requests, which accept only red-painted shapes.
    static bool IsPaintedRequest(RequestType requestType);
    /// What is wrong with `table` (a request type given twice, a row asking for no items), or empty.
    static std::string CheckTable(const RequestTable& table);

    /// The items the next customer asks for; counts one more customer spawned. At least 1.
    int GetWoodNumberRequestewd(RequestType requestType);
    /// The most items any customer of `requestType` can ask for, early or late.
    int LargestRequest(RequestType requestType) const;
    int GetMoneyValueForRequest(RequestType requestType) const;
    std::string GetRequestIcon(RequestType requestType) const;
    IStackableItemType GetItemTypeRequested(RequestType requestType) const;
    RequestType GetMatchingRequestType(RequestType requestType) const;

    /// The row of `requestType`; null (logged) when the table has none.
    const RequestConfig* FindConfig(RequestType requestType) const;

    void OnCreate() override;

    tl::Asset<RequestTable> m_Config;
    tl::ConfigTable<RequestType, RequestConfig> m_RequestToCOnfigDict;

private:
    int SizeFromRow(RequestType requestType) const;
};

using RequestType = CustomerRequestHandler::RequestType;
using RequestConfig = CustomerRequestHandler::RequestConfig;

/// The designer asset of the request table (content/requests.json): one row per request type.
struct RequestTable
{
    std::vector<RequestConfig> Configs;
};

} // namespace tg
