#pragma once

#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace tl::bullet
{

/// Makes the narrow phase take a body's shape first when it meets a collider of its own (a static
/// solid or a trigger), whatever order the broadphase found the pair in. That is the order a compound
/// child is always tested in, and Bullet's box-box test is not symmetric: with a large static box
/// first, a small box landing on it fast sinks in. Plain single-shape bodies thus collide as the
/// same body would as a compound.
class BodyFirstPairs
{
public:
    /// Wraps the contact algorithms of every pair of convex shapes that `dispatcher` uses.
    BodyFirstPairs(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    BodyFirstPairs(const BodyFirstPairs&) = delete;
    BodyFirstPairs& operator=(const BodyFirstPairs&) = delete;
    ~BodyFirstPairs();

private:
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> m_Funcs;
};

} // namespace tl::bullet
