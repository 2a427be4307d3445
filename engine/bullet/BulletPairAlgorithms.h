#pragma once

#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace tl::bullet
{

/// Our narrow phase for pairs of convex shapes (docs/physics.md):
/// - a pair with a trigger asks only whether the two overlap (one GJK run, no contact points to
///   build), and its manifold holds one point at zero or negative distance while they do;
/// - a body's shape goes first when it meets a static solid, whatever order the broadphase found
///   the pair in. That is the order a compound child is always tested in, and Bullet's box-box test
///   is not symmetric: with a large static box first, a small box landing on it fast sinks in. A
///   single-shape body thus collides as the same body did as a compound.
class PairAlgorithms
{
public:
    /// Installs them in `dispatcher` over the algorithms of `configuration`.
    PairAlgorithms(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    PairAlgorithms(const PairAlgorithms&) = delete;
    PairAlgorithms& operator=(const PairAlgorithms&) = delete;
    ~PairAlgorithms();

private:
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> m_Funcs;
};

} // namespace tl::bullet
