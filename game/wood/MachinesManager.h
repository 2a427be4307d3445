#pragma once

#include "game/conversion/ConvertorMachine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

/// Names the scene's two convertor machines; nothing reads them yet.
class MachinesManager : public tl::Behaviour
{
public:
    ConvertorMachine* GetConvertorMachine_Blue() const { return m_BlueConvertorMachine.Get(); }
    ConvertorMachine* GetConvertorMachine_Yellow() const { return m_YellowConvertorMachine.Get(); }

    tl::Ref<ConvertorMachine> m_BlueConvertorMachine;   ///< Not read yet.
    tl::Ref<ConvertorMachine> m_YellowConvertorMachine; ///< Not read yet.
};

} // namespace tg
