#pragma once

#include "game/wood/IMachine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

/// Names the scene's two convertor machines; nothing reads them yet.
class MachinesManager : public tl::Behaviour
{
public:
    IMachine* GetConvertorMachine_Blue() const { return m_BlueConvertorMachine.Get(); }
    IMachine* GetConvertorMachine_Yellow() const { return m_YellowConvertorMachine.Get(); }

    tl::Ref<IMachine> m_BlueConvertorMachine;   ///< Not read yet.
    tl::Ref<IMachine> m_YellowConvertorMachine; ///< Not read yet.
};

} // namespace tg
