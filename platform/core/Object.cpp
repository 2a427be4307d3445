/*
 * Gives each object its own liveness record and an instance number counted from 1. The record
 * outlives the object while a Ref holds it.
 */
#include "platform/core/Object.h"

namespace tl
{
namespace
{

uint64_t NextInstanceID()
{
    static uint64_t next = 0;
    return ++next;
}

} // namespace

Object::Object() : m_Life(LifeBlock::Acquire(new LifeBlock{this, 0})), m_InstanceID(NextInstanceID())
{
}

Object::Object(const Object&) : Object()
{
}

Object::~Object()
{
    m_Life->object = nullptr;
    LifeBlock::Release(m_Life);
}

} // namespace tl
