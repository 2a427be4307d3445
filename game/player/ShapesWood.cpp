/*
 * Moves a stackable item in and out of physics, and keeps its paint apart from that. ActivateRB
 * and DeactivateRB switch the body between dynamic and kinematic, and AddForce goes through
 * ActivateRB when it finds the body kinematic, so a throw can also make the item pickable.
 * ColorShapeWood and ClearPaint change the material and the painted flag together and never touch
 * the body.
 */
#include "game/player/ShapesWood.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/media/Renderer.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace tg
{

using tl::Vector3;

void ShapesWood::OnStart()
{
    m_PropBlock = tl::MaterialPropertyBlock();
    // Overrides a value loaded through the registered field; within this class only ActivateRB
    // sets it true again.
    CanBePicked = false;
}

void ShapesWood::ScaleWood(float scaleFactor)
{
    if (m_WoodModel)
        m_WoodModel->SetLocalScale({scaleFactor, scaleFactor, 0.3f});
}

void ShapesWood::RotateWood(float rotation)
{
    if (m_WoodModel)
        m_WoodModel->SetLocalRotation(tl::Quaternion::Euler(0.0f, 0.0f, rotation));
}

void ShapesWood::AddForce(const Vector3& direction, float force)
{
    if (!m_RB)
        return;
    // A kinematic body does not respond to impulses, so it must become dynamic first. A body that
    // is already dynamic skips this and CanBePicked keeps its value.
    if (m_RB->IsKinematic())
        ActivateRB();
    m_RB->AddForce(direction * force, tl::ForceMode::Impulse);
    m_RB->AddTorque(tl::Random::InsideUnitSphere() * 500.0f, tl::ForceMode::Impulse);
}

void ShapesWood::ColorShapeWood(const tl::Color& color)
{
    if (m_ShapeRenderer)
        m_ShapeRenderer->GetMaterial().SetColor(color);
    // Set for whatever colour was passed, and even when there is no renderer to paint.
    HasBeenPaintedRed = true;
}

tl::Rigidbody* ShapesWood::GetRB() const
{
    return m_RB.Get();
}

void ShapesWood::ClearPaint()
{
    // The name is copied into its own string first, so the setter never reads from storage of the
    // renderer it is changing.
    if (m_ShapeRenderer && m_ShapeRenderer->HasOwnMaterial())
        m_ShapeRenderer->SetSharedMaterialName(std::string(m_ShapeRenderer->GetSharedMaterialName()));
    HasBeenPaintedRed = false;
}

void ShapesWood::ActivateRB()
{
    // Comes before the body check, so an item without a body still becomes pickable.
    CanBePicked = true;
    if (!m_RB)
        return;
    m_RB->SetKinematic(false);
    m_RB->SetInterpolate(true);
}

void ShapesWood::DeactivateRB()
{
    if (!m_RB)
        return;
    // Both velocities are cleared so that a later ActivateRB starts without motion left from
    // before. CanBePicked is not changed here.
    m_RB->SetVelocity(Vector3::Zero());
    m_RB->SetAngularVelocity(Vector3::Zero());
    m_RB->SetKinematic(true);
    m_RB->SetInterpolate(false);
}

TL_REGISTER(ShapesWood)
{
    type.Base<IStackableItem>()
        .Field("m_ItemType", &ShapesWood::m_ItemType)
        .Field("m_RB", &ShapesWood::m_RB)
        .Field("m_WoodModel", &ShapesWood::m_WoodModel)
        .Field("m_ShapeRenderer", &ShapesWood::m_ShapeRenderer)
        .Field("CanBePicked", &ShapesWood::CanBePicked)
        .Field("HasBeenPaintedRed", &ShapesWood::HasBeenPaintedRed);
}

} // namespace tg
