#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tl
{

class Behaviour;
struct OperationInfo;

/// Operations of behaviours called by name after a delay of game time. The name is resolved once,
/// when the call is scheduled.
class DelayedCalls
{
public:
    /// Calls `operation` on `owner` at game time `due`, then every `rate` seconds when rate > 0.
    void Schedule(Behaviour& owner, const OperationInfo& operation, double due, double rate);
    void Cancel(const Behaviour& owner, std::string_view operation);
    void CancelAll(const Behaviour& owner);
    bool IsPending(const Behaviour& owner, std::string_view operation) const;
    bool IsPending(const Behaviour& owner) const;
    /// Runs the calls due at `now` that were scheduled before this step began, earliest first.
    void RunDue(double now);
    size_t Count() const { return m_Calls.size(); }

private:
    struct Call
    {
        Behaviour* owner;
        const OperationInfo* operation;
        double due;
        double rate;
        uint64_t order;
    };

    void Insert(const Call& call);

    std::vector<Call> m_Calls; // by due time, then by order of scheduling
    uint64_t m_NextOrder = 0;
};

} // namespace tl
