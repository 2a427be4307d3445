/*
 * Answers what a customer asks for: how many items, of which type, with which icon and for how
 * much money. OnCreate indexes the rows of the request table by request type, and the getters look
 * rows up through FindConfig, which logs a miss so that each getter can return a plain default.
 * Request sizes ignore the row at first: a count of spawned customers, kept in the preferences,
 * leads through a fixed ramp before the row's own range applies.
 */
#include "game/customers/CustomerRequestHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tg
{

namespace
{

// The variable exists for its initialiser, which registers the names that EnumName gives to the
// messages below.
[[maybe_unused]] const tl::EnumInfo& g_RequestTypeEnum =
    tl::RegisterEnum<RequestType>("RequestType", {
                                                     {"WOOD", RequestType::WOOD},
                                                     {"STAR", RequestType::STAR},
                                                     {"TREE", RequestType::TREE},
                                                     {"SWORD", RequestType::SWORD},
                                                     {"RED_STAR", RequestType::RED_STAR},
                                                     {"RED_TREE", RequestType::RED_TREE},
                                                     {"RED_SWORD", RequestType::RED_SWORD},
                                                     {"STOOL", RequestType::STOOL},
                                                     {"CHAIR", RequestType::CHAIR},
                                                     {"TABLE", RequestType::TABLE},
                                                     {"BED", RequestType::BED},
                                                     {"PLANK", RequestType::PLANK},
                                                 });

// The early-game ramp: the first customer, the next four, the next ten.
constexpr uint32_t kFirstCustomers = 1;
// These limits are compared with the number of customers spawned before this one, so stored counts
// 1 to 4 fall in the second stage and 5 to 14 in the third.
constexpr uint32_t kSecondCustomers = 5;
constexpr uint32_t kRampCustomers = 15;
constexpr int kFirstRequest = 2;
constexpr int kSecondRequest = 3;
constexpr int kRampMin = 4;
// The upper bound is left out of the draw, so the ramp gives 4 or 5.
constexpr int kRampMax = 6;

// Cuts towards zero, so 2.9 becomes 2 and 0.9 becomes 0.
int Truncated(float value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

bool CustomerRequestHandler::IsPaintedRequest(RequestType requestType)
{
    return requestType == RequestType::RED_STAR || requestType == RequestType::RED_TREE ||
           requestType == RequestType::RED_SWORD;
}

// Returns a description of the first problem found, or an empty string when there is none.
std::string CustomerRequestHandler::CheckTable(const RequestTable& table)
{
    std::set<RequestType> seen;
    for (const RequestConfig& row : table.Configs)
    {
        if (!seen.insert(row.RequestType).second)
            return std::string(tl::EnumName(row.RequestType)) + " has more than one row";
        // Tested after truncation, as SizeFromRow uses it: a minimum of 0.9 fails and 1.0 passes.
        // The maximum is not checked, because a range without room for a draw falls back to the
        // minimum.
        if (Truncated(row.WoodCountRequest.x) < 1)
            return std::string(tl::EnumName(row.RequestType)) +
                   " asks for fewer than 1 item (WoodCountRequest minimum " +
                   std::to_string(row.WoodCountRequest.x) + ")";
    }
    return {};
}

void CustomerRequestHandler::OnCreate()
{
    // Stands in for a table that is not set, so the lookup is still built and each later search
    // simply finds no row.
    static const RequestTable empty;
    if (!m_Config)
        tl::Log::Error("CustomerRequestHandler on ", GetGameObject().GetName(), ": m_Config is not set");
    m_RequestToCOnfigDict.Build(m_Config ? m_Config->Configs : empty.Configs, &RequestConfig::RequestType,
                                *this, "m_Config");
}

const RequestConfig* CustomerRequestHandler::FindConfig(RequestType requestType) const
{
    const RequestConfig* row = m_RequestToCOnfigDict.Find(requestType);
    if (row == nullptr)
        tl::Log::Error("CustomerRequestHandler on ", GetGameObject().GetName(), ": no request row for ",
                       tl::EnumName(requestType));
    return row;
}

// Not a plain getter: each call counts one more customer, whatever the request type. Use
// LargestRequest to learn a size limit without moving the ramp on.
int CustomerRequestHandler::GetWoodNumberRequestewd(RequestType requestType)
{
    tl::Preferences& prefs = tl::Prefs();
    const auto spawned = static_cast<uint32_t>(prefs.GetInt(kCustomersSpawnedKey, 0));
    int count = kFirstRequest;
    // The limits are lower bounds, so they are tested from the highest down; in the other order a
    // count of 20 would stop at the second stage.
    if (spawned >= kRampCustomers)
        count = SizeFromRow(requestType);
    else if (spawned >= kSecondCustomers)
        count = tl::Random::Range(kRampMin, kRampMax);
    else if (spawned >= kFirstCustomers)
        count = kSecondRequest;
    prefs.SetInt(kCustomersSpawnedKey, static_cast<int32_t>(spawned + 1));
    return count;
}

int CustomerRequestHandler::LargestRequest(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    // The ramp alone can ask for 5, so no result is below that, even with a missing row.
    int largest = std::max({kFirstRequest, kSecondRequest, kRampMax - 1, 1});
    if (row == nullptr)
        return largest;
    const int minimum = Truncated(row->WoodCountRequest.x);
    const int maximum = Truncated(row->WoodCountRequest.y);
    // The draw leaves out the maximum: a row of 3 to 9 can give 8, while 7 to 7 gives 7. A row of
    // 2 to 4 gives 3, and the ramp's 5 wins.
    return std::max(largest, minimum < maximum ? maximum - 1 : minimum);
}

int CustomerRequestHandler::SizeFromRow(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    if (row == nullptr)
        return 1;
    const int minimum = Truncated(row->WoodCountRequest.x);
    const int maximum = Truncated(row->WoodCountRequest.y);
    // An empty range would make the draw meaningless: the row's minimum is what it asks for.
    const int count = minimum < maximum ? tl::Random::Range(minimum, maximum) : minimum;
    // Keeps a request at one item or more: a row of 0 to 3 can draw 0, which becomes 1.
    return count < 1 ? 1 : count;
}

int CustomerRequestHandler::GetMoneyValueForRequest(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    // A request without a row is worth nothing.
    return row != nullptr ? row->MoneyValue : 0;
}

std::string CustomerRequestHandler::GetRequestIcon(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    return row != nullptr ? row->Icon : std::string();
}

IStackableItemType CustomerRequestHandler::GetItemTypeRequested(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    return row != nullptr ? row->ItemType : IStackableItemType::WOOD_LOG;
}

RequestType CustomerRequestHandler::GetMatchingRequestType(RequestType requestType) const
{
    const RequestConfig* row = FindConfig(requestType);
    // Rows are keyed by their own type, so both branches give back the type asked for; a missing
    // row only adds FindConfig's error.
    return row != nullptr ? row->RequestType : requestType;
}

TL_REGISTER(CustomerRequestHandler)
{
    type.Record<RequestConfig>()
        .Field("RequestType", &RequestConfig::RequestType)
        .Field("Machines", &RequestConfig::Machines)
        .Field("Icon", &RequestConfig::Icon)
        .Field("MoneyValue", &RequestConfig::MoneyValue)
        .Field("WoodCountRequest", &RequestConfig::WoodCountRequest)
        .Field("ItemType", &RequestConfig::ItemType);
    type.Record<RequestTable>().Field("Configs", &RequestTable::Configs);
    // The rule on m_Config reports a missing table as well as whatever CheckTable finds; OnCreate
    // itself checks only that a table is set.
    type.Base<tl::Behaviour>()
        .Field("m_Config", &CustomerRequestHandler::m_Config)
        .Rule("m_Config",
              [](const CustomerRequestHandler& handler)
              {
                  return handler.m_Config ? CustomerRequestHandler::CheckTable(*handler.m_Config)
                                          : std::string("no request table");
              });
}

} // namespace tg
