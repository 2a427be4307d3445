#pragma once

#include "game/customers/CustomerRequestHandler.h"
#include "game/customers/CustomerStates.h"
#include "game/player/IStackableItem.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/event/Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tl
{
class Animator;
class Image;
class NavMeshAgent;
class Text;
} // namespace tl

namespace tg
{

class CashCounter;
class ICustomerStall;

/// One customer: walks from its stall's entry to a queue point, waits there for the items it asked
/// for, walks to the stall's cash counter, pays, walks to the exit and removes itself.
class IACustomer : public tl::Behaviour
{
public:
    using OnCustomerServed = tl::Event<IACustomer&>;
    using OnWoodSold = tl::Event<IStackableItem&>;

    /// Seconds of an item's flight onto the customer's pile: across, and up then down.
    static constexpr float kPileMoveSeconds = 0.2f;
    static constexpr float kPileRiseSeconds = 0.1f;
    /// Height above its start an item rises to on its way to the pile.
    static constexpr float kPileRise = 5.0f;

    CustomerStates GetCurrentState() const { return m_CurrentCustomerState; }
    IStackableItemType GetItemTypreRequested() const { return m_ItemTypeRequested; }
    bool CheckForPaint() const { return m_CheckForPaint; }
    bool RequiresMoreWood() const { return m_WoodTaken < m_WoodRequired; }

    /// Takes the request: `woodCount` items of `itemType`, `moneyValue` coins each.
    void InitialiseCustomer(RequestType requestType, const std::string& icon, int woodCount, int moneyValue,
                            IStackableItemType itemType, bool paintCheckStatus,
                            ICustomerStall& customerStall);
    /// Makes room in the pile for `items`, so that a pooled customer's visits allocate nothing once it
    /// has room for the largest request.
    void ReservePile(int items);
    /// Sends the customer to `waitingPoint`, unless it is already walking to a queue point: then it
    /// keeps its destination and the point is used the next time it walks to the queue.
    void AssignWaitingPoint(tl::Transform& waitingPoint);
    /// Receives one item onto the pile; ignored once the request is complete. With the last item the
    /// customer is served and sets off for the counter; `isFromPlayer` then asks for an interstitial.
    void TakeWoodFromPlayer(IStackableItem& item, bool isFromPlayer);
    void TakeWoodFromHelper(IStackableItem& item) { TakeWoodFromPlayer(item, false); }
    void AssignExitPoint(tl::Transform& exitPoint) { m_ExitPoint = &exitPoint; }
    void AssignCashCounter(CashCounter& cashCounter);
    /// Enters `newState` and runs its entry action, unless it is the current state.
    void ChangeState(CustomerStates newState);

    /// Walking: the path is pending, or the agent has not arrived at its destination.
    bool IsAgentMoving() const;
    /// Made by a stall's pool: at the exit the customer is deactivated, ready for its next visit,
    /// instead of removed.
    void SetReturnsToPool(bool returns) { m_ReturnsToPool = returns; }
    bool ReturnsToPool() const { return m_ReturnsToPool; }
    /// Counts the requests this customer has been given: a pooled customer comes back under the same
    /// reference, so a visit is this object and this count.
    uint32_t Visit() const { return m_Visit; }

    void OnUpdate() override;
    void OnLateUpdate() override;

    tl::Ref<tl::NavMeshAgent> m_AIAgent;
    tl::Ref<tl::Animator> m_Animator;
    tl::Ref<tl::GameObject> m_CashBlobHolder;
    tl::Ref<tl::Text> m_WoodRequestedNumberText;
    tl::Ref<tl::Transform> m_Parent;
    tl::Ref<tl::Image> m_BlobIconImage;
    float m_SDWaitPoint = 0.0f; ///< Carried with the template; nothing reads it.
    float m_SDNormal = 0.0f;    ///< Carried with the template; nothing reads it.
    float m_SDExit = 0.0f;      ///< Carried with the template; nothing reads it.
    float m_SpeedNormal = 5.0f; ///< Carried with the template; nothing reads it.
    int32_t m_VIPCashValue = 0; ///< Coins added to the payment.
    std::vector<tl::Ref<tl::Transform>> m_WoodStackArrangements;
    tl::Ref<ICustomerStall> m_AssginedCustomerStall;
    RequestType m_CustomerRequestType = RequestType::WOOD;
    IStackableItemType m_ItemTypeRequested = IStackableItemType::WOOD_LOG;
    bool m_CheckForPaint = false;
    CustomerStates m_CurrentCustomerState = CustomerStates::IDLE;
    tl::Ref<tl::Transform> m_WaitingPoint;
    tl::Ref<tl::Transform> m_ExitPoint;
    tl::Ref<CashCounter> m_CashCounter;
    int32_t m_CashToPay = 0;
    int32_t m_WoodRequired = 0;
    int32_t m_WoodTaken = 0;
    int32_t m_ArrangementCounter = 0;
    std::vector<tl::Ref<IStackableItem>> m_WoodStackList;

    inline static OnCustomerServed OnCustomerServedEvent;
    inline static OnWoodSold OnWoodSoldEvent;

private:
    void EnterState();
    void MoveToPoint(const tl::Transform* point);
    void RunOn();
    void RunOff();
    void HandsOut();
    void ShowMissing();
    void FlyToPile(IStackableItem& item);
    /// The pile point of the next item; the last one once the pile is taller than its points.
    tl::Vector3 PilePoint() const;
    void DropMoney();
    void LeaveWorld();
    /// Idle, empty-handed, its bubble shown and without a request or points: as a new copy comes.
    void ResetForNextVisit();

    bool m_ReturnsToPool = false;
    uint32_t m_Visit = 0;
    /// Where arriving leads from the current state; the current state when it leads nowhere.
    CustomerStates ArrivalTarget() const;
};

} // namespace tg
