/*
 * Keeps the list of carried items and places them in columns behind the player. AddItemInStack
 * parents an item, flies it to its slot and appends it; the getters choose an item and hand it out
 * through Take, which removes it and closes the gap. m_ActiveStackList holds the order and
 * m_StackCounter the count, so both must change together. Methods that pick, add or remove one
 * item first call DropDeadEntries, since items can be destroyed while carried.
 */
#include "game/player/PlayerStackManager.h"

#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/HapticManager.h"
#include "game/player/PlayerController.h"
#include "game/player/ShapesWood.h"
#include "game/player/Wood.h"
#include "game/upgrades/GetUpgrades.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/services/GameServices.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

using tl::Ease;
using tl::Vector3;

namespace
{

constexpr int kItemsPerColumn = 8;
constexpr float kPlacedColumnSpacing = 0.5f;
constexpr float kArrangedColumnSpacing = 1.2f;
constexpr int kCapacityPerLevelAtStart = 2;
constexpr int kCapacityPerLevelAfterUpgrade = 5;
constexpr const char* kWoodPickTutKey = "WoodPickTut";
const Vector3 kCarriedRotation{-90.0f, 0.0f, 0.0f};

} // namespace

// Index 0 is the bottom of the first column, and a new column starts behind it every 8 items.
// Index 10 gives row 2 and column 1: two m_UpwardsDelta up and one columnSpacing back.
Vector3 PlayerStackManager::StackPosition(int index, float columnSpacing) const
{
    const int row = index % kItemsPerColumn;
    const int column = index / kItemsPerColumn; // whole columns: floor(n / 8)
    return Vector3::Up() * m_UpwardsDelta * static_cast<float>(row) -
           Vector3::Forward() * columnSpacing * static_cast<float>(column);
}

void PlayerStackManager::OnStart()
{
    m_AudioManager = AudioManager::Instance;
    m_GetUpgrades = GetUpgrades::Instance;
    m_HapticManager = HapticManager::Instance;
    if (m_GetUpgrades)
        m_MaxStackCounter =
            m_StartingCapacity + kCapacityPerLevelAtStart * m_GetUpgrades->GetStackCapacityUpgradeLevel();
    else
        m_MaxStackCounter = m_StartingCapacity;
    if (m_GetUpgrades)
        Listen(m_GetUpgrades->OnStackCapacityUpgradeEvent, &PlayerStackManager::OnStackCapacityUpgrade);
}

// Recomputed from the starting capacity, so a repeated event at the same level does not raise the
// limit again.
void PlayerStackManager::OnStackCapacityUpgrade()
{
    if (m_GetUpgrades)
        m_MaxStackCounter = m_StartingCapacity +
                            kCapacityPerLevelAfterUpgrade * m_GetUpgrades->GetStackCapacityUpgradeLevel();
}

// The delta replaces any earlier one: with a starting capacity of 10, a call with 5 and then one
// with 3 leave 13.
void PlayerStackManager::UpdateMaxStackCapacityBy(int delta)
{
    m_MaxStackCounter = m_StartingCapacity + delta;
}

void PlayerStackManager::AddItemInStack(IStackableItem& item)
{
    DropDeadEntries();
    // Parented before the flight, whose path is in local coordinates of the stack.
    item.GetTransform().SetParent(m_StackParent.Get());
    // Read before the item is appended, so the count is also the index of its slot.
    const int carried = static_cast<int>(m_ActiveStackList.size());
    if (GameManager::Instance && GameManager::Instance->UseNewStacking)
    {
        FlyOntoStack(item, StackPosition(carried, kPlacedColumnSpacing));
    }
    else
    {
        // The older stacking is one column without a limit in height; the other branch starts a
        // new column every 8 items.
        FlyOntoStack(item, Vector3::Up() * m_UpwardsDelta * static_cast<float>(m_StackCounter));
        SetCarrying(true);
    }

    m_ActiveStackList.emplace_back(&item);
    // Listeners find the item in the list already, while m_StackCounter still has the count
    // without it.
    OnWoodPickedByPlayerEvent.Raise(item);

    ++m_StackCounter;
    if (m_HapticManager)
        m_HapticManager->AddToContinuousHapticCount();
    if (m_AudioManager)
        m_AudioManager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD);

    if (tl::Prefs().GetInt(kWoodPickTutKey, 0) == 0)
        tl::Prefs().SetInt(kWoodPickTutKey, 1);

    // The test includes counts above the limit, which can occur when UpdateMaxStackCapacityBy
    // lowers it under what is carried.
    if (m_StackCounter >= m_MaxStackCounter)
    {
        if (m_MaxText)
        {
            // The list size is the index of the first empty slot, so the label stands where the
            // next item would go: after 8 items, at the foot of the second column.
            m_MaxText->GetTransform().SetLocalPosition(
                StackPosition(static_cast<int>(m_ActiveStackList.size()), kArrangedColumnSpacing));
            m_MaxText->SetActive(true);
        }
        HasReachedMaxLimit = true;
    }
}

void PlayerStackManager::FlyOntoStack(IStackableItem& item, const Vector3& target)
{
    tl::Transform& transform = item.GetTransform();
    tl::Tweens::Scale(transform, {1.4f, 0.7f, 1.4f}, 0.1f)
        .SetEase(Ease::InOutSine)
        .OnComplete(
            [&transform] {
                tl::Tweens::Scale(transform, {0.7f, 1.3f, 0.7f}, 0.1f).SetEase(Ease::InOutSine);
            });
    // The middle point lies 4 units straight above the slot, so the item comes down onto the stack
    // vertically.
    tl::Tweens::LocalPath(transform, {transform.GetLocalPosition(), target + Vector3::Up() * 4.0f, target},
                          0.3f, tl::PathType::Linear, 10)
        .SetEase(Ease::InOutSine)
        .OnComplete(
            [&transform]
            {
                // The landing squash: down to 0.75 with deltas of 0.2 and 0.1 around it.
                tl::Tweens::Scale(transform, {1.15f, 0.35f, 1.15f}, 0.1f)
                    .SetEase(Ease::InOutSine)
                    .OnComplete(
                        [&transform]
                        {
                            tl::Tweens::Scale(transform, {0.55f, 0.95f, 0.55f}, 0.1f)
                                .SetEase(Ease::InOutSine)
                                .OnComplete(
                                    [&transform]
                                    {
                                        tl::Tweens::Scale(transform, {0.85f, 0.65f, 0.85f}, 0.05f)
                                            .SetEase(Ease::InOutSine)
                                            .OnComplete(
                                                [&transform] {
                                                    tl::Tweens::Scale(transform, {0.75f, 0.75f, 0.75f}, 0.1f)
                                                        .SetEase(Ease::InOutSine);
                                                });
                                    });
                        });
            });
    tl::Tweens::LocalRotate(transform, kCarriedRotation, 0.2f).SetEase(Ease::InOutSine);
}

// An item that is not on the stack is ignored, so the counter cannot fall for something that was
// never counted.
void PlayerStackManager::RemoveItemFromStack(IStackableItem& item)
{
    DropDeadEntries();
    auto found = std::find(m_ActiveStackList.begin(), m_ActiveStackList.end(), &item);
    if (found == m_ActiveStackList.end())
        return;
    // Whatever of the flight onto the stack is still running would carry the item back here.
    tl::Tweens::Kill(item.GetTransform());

    --m_StackCounter;
    m_ActiveStackList.erase(found);
    // Must follow the erase: the slots are computed from the new indices.
    CloseGaps();

    if (m_HapticManager)
        m_HapticManager->AddToContinuousHapticCount();
    if (m_AudioManager)
        m_AudioManager->PlayAudio_PitchDecrement(AudioType::ITEM_WOOD);
}

// Passes null through, so callers can hand over a search result directly. The item keeps its
// parent and place in the scene; moving it on is up to the caller.
IStackableItem* PlayerStackManager::Take(IStackableItem* item)
{
    if (item != nullptr)
        RemoveItemFromStack(*item);
    return item;
}

// Searches from the newest item to the oldest. With checkPaint set, a ShapesWood not yet painted
// red is passed over, while items of other classes are judged by type alone.
IStackableItem* PlayerStackManager::GetRequestedItem(IStackableItemType type, bool checkPaint)
{
    DropDeadEntries();
    for (auto it = m_ActiveStackList.rbegin(); it != m_ActiveStackList.rend(); ++it)
    {
        IStackableItem* item = it->Get();
        if (item == nullptr)
            continue;
        if (checkPaint)
            if (auto* shape = dynamic_cast<ShapesWood*>(item); shape != nullptr && !shape->HasBeenPaintedRed)
                continue;
        if (item->ItemType() == type)
            return Take(item);
    }
    return nullptr;
}

// Searches from the oldest item, unlike GetRequestedItem. Take erases from the list being walked,
// so the loop has to return at once.
IStackableItem* PlayerStackManager::GetWoodTypeFromStack(IStackableItemType type)
{
    DropDeadEntries();
    for (const tl::Ref<IStackableItem>& entry : m_ActiveStackList)
        if (IStackableItem* item = entry.Get(); item != nullptr && item->ItemType() == type)
            return Take(item);
    return nullptr;
}

// Takes the oldest item that is not a WOOD_LOG, so planks and furniture count as well as shapes.
IStackableItem* PlayerStackManager::GetShapedWoodFronStack()
{
    DropDeadEntries();
    for (const tl::Ref<IStackableItem>& entry : m_ActiveStackList)
        if (IStackableItem* item = entry.Get();
            item != nullptr && item->ItemType() != IStackableItemType::WOOD_LOG)
            return Take(item);
    return nullptr;
}

Wood* PlayerStackManager::GetWoodFromStack()
{
    DropDeadEntries();
    if (m_ActiveStackList.empty())
        return nullptr;
    return dynamic_cast<Wood*>(Take(m_ActiveStackList.back().Get()));
}

void PlayerStackManager::ThrowItemIntoGarbage(const Vector3& garbageLocation)
{
    DropDeadEntries();
    if (m_ActiveStackList.empty())
        return;
    // Take cannot return null here: dead entries are gone and the list is not empty.
    IStackableItem& item = *Take(m_ActiveStackList.back().Get());
    tl::Transform& transform = item.GetTransform();
    tl::GameObject& object = item.GetGameObject();
    const tl::ArcFlight flight{
        .peak = transform.GetPosition().y + 5.0f, .moveEase = Ease::OutQuad, .heightEase = Ease::OutQuad};
    // The item is switched off on arrival, not destroyed.
    tl::Tweens::Arc(transform, garbageLocation, flight).OnComplete([&object] { object.SetActive(false); });
}

// Forgets the items without touching them: they stay active and parented where they are.
// ClearEntireStack also detaches them and switches them off.
void PlayerStackManager::ClearStack()
{
    m_ActiveStackList.clear();
    m_StackCounter = 0;
    HasReachedMaxLimit = false;
    HideMaxText();
    SetCarrying(false);
}

void PlayerStackManager::ClearEntireStack()
{
    for (const tl::Ref<IStackableItem>& entry : m_ActiveStackList)
        if (IStackableItem* item = entry.Get())
        {
            item->GetTransform().SetParent(nullptr);
            item->GetGameObject().SetActive(false);
        }
    m_ActiveStackList.clear();
    HasReachedMaxLimit = false;
    HideMaxText();
    m_StackCounter = 0;
    SetCarrying(false, false);
}

// Being const, it cannot drop dead entries and subtracts them instead: a counter of 5 with 2
// destroyed items gives 3.
int PlayerStackManager::CurrentStackCounter() const
{
    const auto dead = std::count_if(m_ActiveStackList.begin(), m_ActiveStackList.end(),
                                    [](const tl::Ref<IStackableItem>& entry) { return !entry; });
    return std::max(0, m_StackCounter - static_cast<int>(dead));
}

// An item destroyed while carried (with its scene, or by another component) leaves its entry behind.
void PlayerStackManager::DropDeadEntries()
{
    // remove_if keeps the survivors in order, so the stack does not shuffle.
    const auto dead = std::remove_if(m_ActiveStackList.begin(), m_ActiveStackList.end(),
                                     [](const tl::Ref<IStackableItem>& entry) { return !entry; });
    // Counted before the erase, which invalidates these iterators.
    const int removed = static_cast<int>(m_ActiveStackList.end() - dead);
    // With nothing dead the slots stay untouched; otherwise each call would set positions under
    // items still in flight and hide the label.
    if (removed == 0)
        return;
    m_ActiveStackList.erase(dead, m_ActiveStackList.end());
    m_StackCounter = std::max(0, m_StackCounter - removed);
    CloseGaps();
}

// Expects a list without dead entries, since it uses each one unchecked. It runs after at least
// one entry has left, which is why the limit flag and the label are cleared.
void PlayerStackManager::CloseGaps()
{
    for (size_t i = 0; i < m_ActiveStackList.size(); ++i)
        m_ActiveStackList[i]->GetTransform().SetLocalPosition(
            StackPosition(static_cast<int>(i), kArrangedColumnSpacing));
    HasReachedMaxLimit = false;
    HideMaxText();
    if (m_ActiveStackList.empty())
        SetCarrying(false);
}

void PlayerStackManager::HideMaxText()
{
    if (m_MaxText)
        m_MaxText->SetActive(false);
}

// The player is looked up among the parents at each call, and without one or its animator nothing
// happens. With layerWeight false, putting the load down leaves the weight of animator layer 1 as
// it was.
void PlayerStackManager::SetCarrying(bool carrying, bool layerWeight)
{
    auto* player = GetComponentInParent<PlayerController>();
    tl::Animator* animator = player != nullptr ? player->PlayerAnimator() : nullptr;
    if (animator == nullptr)
        return;
    if (carrying)
    {
        // The weight is set only when carrying begins, not again for each further item.
        if (!animator->GetBool("Carry"))
        {
            animator->SetBool("Carry", true);
            animator->SetLayerWeight(1, 1.0f);
        }
        return;
    }
    animator->SetBool("Carry", false);
    if (layerWeight)
        animator->SetLayerWeight(1, 0.0f);
}

TL_REGISTER(PlayerStackManager)
{
    type.Base<tl::Behaviour>()
        .Field("m_StackParent", &PlayerStackManager::m_StackParent)
        .Field("m_UpwardsDelta", &PlayerStackManager::m_UpwardsDelta)
        .Field("m_StartingCapacity", &PlayerStackManager::m_StartingCapacity)
        .Field("m_MaxText", &PlayerStackManager::m_MaxText)
        .Field("m_AudioManager", &PlayerStackManager::m_AudioManager)
        .Field("m_GetUpgrades", &PlayerStackManager::m_GetUpgrades)
        .Field("m_HapticManager", &PlayerStackManager::m_HapticManager)
        .Field("m_StackCounter", &PlayerStackManager::m_StackCounter)
        .Field("m_MaxStackCounter", &PlayerStackManager::m_MaxStackCounter)
        .Field("m_ActiveStackList", &PlayerStackManager::m_ActiveStackList)
        .Field("HasReachedMaxLimit", &PlayerStackManager::HasReachedMaxLimit);
}

} // namespace tg
